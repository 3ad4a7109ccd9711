#pragma once
// The department order sheet export: one workbook per chosen subscriber or distribution
// place, listing the titles of a subscription catalogue or of an order batch with the
// place's copies in the order batch, written into the data folder.

#include "department/DepartSheetData.h"

#include <QWidget>

class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmCataDepartOut : public QWidget
{
public:
    explicit frmCataDepartOut(QWidget *parent = nullptr);

    QGroupBox *fraBatch = nullptr, *fraSource = nullptr, *fraType = nullptr, *fraPlaces = nullptr;
    QLabel *lblTitle[4] = {};
    QComboBox *cmbPubl[2] = {};
    QComboBox *cmbYear[2] = {};
    QRadioButton *optSource[2] = {};
    QRadioButton *optType[2] = {};
    // the places by name, each item carrying its location code
    QListWidget *lstSubscriber = nullptr;
    QPushButton *cmdExport = nullptr, *cmdCancel = nullptr;
    FlexGrid *flxAsord = nullptr; // the sheet last written

    void subFillPublisher();
    void subFillLocaList();

    static constexpr int kCodeRole = Qt::UserRole;

private:
    void onPublChosen(int index);
    void onSourceClicked(int index);
    void onExport();
    DeptSheetQuery queryValues() const;
    // The sheet of one place into the data folder; false after the failure is reported.
    bool exportPlace(
        const DeptSheetQuery &q, const DbResult &entries, const QString &name, const QString &code);
};

// Makes the export window available to the main window.
void LIB_RegisterDepartOutWindow();
