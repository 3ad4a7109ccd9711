#pragma once
// The data management "数据管理": the order items of one distributor (cmbPubl) in one order
// year (cmbYear) listed in spdList, printed as the year's deletion list, and the year's
// check-in data, or its order and check-in data together (optDelType), deleted.
//
// Print titles the list with the distributor and year of the preview that filled it; Delete
// acts on the distributor and year chosen. With no distributor or no year chosen, Preview,
// Print and Delete do nothing.

#include <QWidget>

#include <array>

class QComboBox;
class QPushButton;
class QRadioButton;
class SpdGrid;

// Columns of spdList.
enum OldDataListCol {
    kOdAsordNo = 1,
    kOdTitle = 2,
    kOdIssn = 3,
    kOdOrdQty = 4,
    kOdPublisher = 5,
    kOdPubYear = 6,
    kOdCountry = 7,
    kOdLang = 8,
    kOdFreq = 9,
    kOdPrice = 10,
    kOdFmtAsordNo = 11, // hidden; what column 1 sorts by
    kOdColCount = 11,
};

class frmOldData : public QWidget
{
    Q_OBJECT
public:
    explicit frmOldData(QWidget *parent = nullptr);

    QComboBox *cmbPubl;
    QComboBox *cmbYear;
    std::array<QRadioButton *, 2> optDelType {}; // 0 order and check-in data, 1 check-in data
    SpdGrid *spdList;
    QPushButton *cmdPreview, *cmdPrint, *cmdDelete, *cmdExit;

private:
    void Form_Load();
    void optDelType_Click();
    void cmdPreview_Click();
    void spdList_Click(int col, int row);
    void cmdPrint_Click();
    void cmdDelete_Click();

    // The code and name of the distributor chosen; false when none is.
    bool blnChosenPubl(QString &code, QString &name) const;

    QString m_strListedPubl, m_strListedYear; // what the preview that filled the list showed
    bool m_blnSortedAscending = false; // the order of the list's last sort
};

// Makes the window available to the command dispatcher.
void LIB_RegisterOldDataWindow();
