#pragma once
// The partner-unit window "赠换单位管理": every unit of gifts and exchanges in the grid
// `spdPresDept`, the shown unit in the fields below (15 text fields `txtPresDept`, the country
// `cboCountry` and the kind `cboInoutFlag`, whose entries carry their codes), and New, Save,
// Delete, Print and Exit. A unit that received items name is kept by the server.

#include "foundation/LibDb.h"
#include "periodicals/PresData.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpdGrid;

class frmPresDept : public QWidget
{
public:
    explicit frmPresDept(QWidget *parent = nullptr);

    SpdGrid *spdPresDept = nullptr;
    QGroupBox *fraBack = nullptr;
    // one per text column, by field index; elements 2 and 15 are the two lists
    QLineEdit *txtPresDept[kPuFieldCount] = {};
    QLabel *lblTitle[kPuFieldCount] = {};
    QComboBox *cboCountry = nullptr, *cboInoutFlag = nullptr;
    QPushButton *cmdNew = nullptr, *cmdOk = nullptr, *cmdDelete = nullptr, *cmdPrint = nullptr,
                *cmdExit = nullptr;

    int mode() const { return m_intMode; }
    int currentRow() const { return m_intCurRow; }

    // The list loaded again and its first unit shown; false when the load failed and the
    // window closed.
    bool Form_Load();

private:
    void subShowUnit(int row);
    void subClearUnit();
    void spdPresDept_Click(int row);
    void spdPresDept_KeyDown(int key);
    void cmdNew_Click();
    void cmdOk_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void fillCountries();
    void selectEntry(QComboBox *box, const QString &text);
    QStringList fieldValues() const;

    DbResult m_varUnitList;
    int m_intMode = 1;
    int m_intCurRow = 0;
};
