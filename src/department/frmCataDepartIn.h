#pragma once
// The department order sheet import: a filled sheet chosen and previewed, its rows stored
// under the chosen order batch and the place its file name ends with; the stored rows of one
// place or of all viewed, their copies corrected and saved, printed and deleted.

#include "department/DepartImportData.h"
#include "foundation/LibDb.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class SpdGrid;
class TableReader;

class frmCataDepartIn : public QWidget
{
public:
    explicit frmCataDepartIn(QWidget *parent = nullptr);

    // The batch of the last import, view, save, delete or hand-over.
    QString strPublCode, strYear;

    QGroupBox *fraBack = nullptr;
    QComboBox *cmbPubl = nullptr, *cmbYear = nullptr, *cmbLoca = nullptr;
    QTabWidget *sstBack = nullptr;
    QLineEdit *txtFileName = nullptr;
    QPushButton *cmdBrowse = nullptr, *cmdImport = nullptr;
    SpdGrid *spdPreview = nullptr, *spdTotal = nullptr;
    QRadioButton *optLoca[2] = {};
    QPushButton *cmdView = nullptr, *cmdSave = nullptr, *cmdPrint = nullptr, *cmdDelete = nullptr,
                *cmdImportAll = nullptr, *cmdExit = nullptr;

    void subFillPublisher();
    // One line of the day's department run log; 0, or -1 with the error state set.
    int WriteLogFile(const QString &text);

    // The columns of spdTotal; kTotalPlaceCode is hidden and holds the row's location.
    static constexpr int kTotalNo = 1, kTotalPlace = 6, kTotalNew = 8, kTotalPlaceCode = 9;
    bool changed() const { return m_blnChanged; }
    const QString &fileName() const { return m_strFileName; }

private:
    void subOpening();
    void subFillLocaCombo();
    void subShowDeptData(const QString &place);
    // The stored rows of a batch and place (all places when empty) in the overview.
    void showDeptRows(const QString &publCode, const QString &year, const QString &place);
    void intDeleteDeptData(const QString &place);
    // The publisher code and batch of the lists, into strPublCode and strYear.
    void takeListBatch();
    QString selectedPlace() const;
    void subBlackRows();

    void onPublChosen();
    void onLocaClicked(int index);
    void onBrowse();
    void onImport();
    void onSave();
    void onPrint();
    void onDelete();
    void onImportAll();
    void onTotalChanged(int col, int row);
    void onPreviewChanged(int col, int row);

    QString m_strFileName;
    bool m_blnChanged = false;
    // the batch and place the overview shows
    QString m_viewPubl, m_viewYear, m_viewPlace;
    // by preview row, what the file said its cells hold besides their texts
    QList<std::array<tablecells::CellKind, kDeptSheetColumns>> m_previewKinds;
};

// The rows of a sheet read into the preview grid as the import window shows them, one grid
// row a sheet row, all but the last column locked, with what the file says their cells hold
// in kinds. Read, or the grid empty and the reason as startDeptSheet gives it.
[[nodiscard]] DeptSheetRead subReadDeptPreview(TableReader &reader, int sheet, SpdGrid &grid,
    QList<std::array<tablecells::CellKind, kDeptSheetColumns>> &kinds, QString *error);

// Makes the import window available to the main window.
void LIB_RegisterDepartInWindow();
