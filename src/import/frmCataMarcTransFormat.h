#pragma once
// The import format editor: a named format, its source kind, delimiter and MARC kind,
// and one grid row per source column mapped to a MARC subfield or an entry value;
// a sample dBase, Access or Excel file gives the column names.

#include "import/FormatDetailGrid.h"
#include "import/ImportFormat.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpdGrid;

// The first message of the row checks of a save, or empty text when every row passes.
QString strCheckFormatRows(QChar kind, const QVector<FormatEditRow> &rows);

class frmCataMarcTransFormat : public QWidget
{
    Q_OBJECT
public:
    explicit frmCataMarcTransFormat(QWidget *parent = nullptr);

    QComboBox *cmbFormat() const { return m_format; }
    QPushButton *cmdNew() const { return m_new; }
    QPushButton *cmdDelete() const { return m_delete; }
    QPushButton *cmdOK() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }
    QPushButton *cmdChooseFile() const { return m_chooseFile; }
    QPushButton *cmdFormatNew() const { return m_rowNew; }
    QPushButton *cmdFormatDel() const { return m_rowDel; }
    QRadioButton *optFileFormat(int i) const { return m_kind[i]; }
    QRadioButton *optDelimited(int i) const { return m_delim[i]; }
    QRadioButton *optMarcType(int i) const { return m_marc[i]; }
    QLineEdit *txtDelimited() const { return m_custom; }
    QGroupBox *fraBack(int i) const { return m_frames[i]; }
    SpdGrid *spdFormatDetail() const { return m_grid; }
    bool stored() const { return m_stored; }

    void Form_Load();
    void subShowFormat(const QString &name);
    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdChooseFile_Click();
    void cmdOK_Click();

private:
    void kindChosen(int kind);
    void cellChanged(int col, int row);
    void addRow();
    void deleteRow();
    int chosenKind() const;
    QVector<FormatEditRow> gridRows() const;
    FormatEditSettings settings() const;
    bool readSample(const QString &path);

    QComboBox *m_format;
    QPushButton *m_new, *m_delete, *m_ok, *m_cancel, *m_chooseFile, *m_rowNew, *m_rowDel;
    QRadioButton *m_kind[3], *m_delim[3], *m_marc[2];
    QLineEdit *m_custom;
    QGroupBox *m_frames[4];
    SpdGrid *m_grid;
    ImportFormat m_shown;
    bool m_stored = false;
    bool m_filling = false;
};

// Puts the format editor and the ISO 2709 import window under their rights with the
// command dispatcher.
void LIB_RegisterImportWindows();
