#pragma once
// The target table of an export into g_udtExport.strFileName: a new one, made at once
// with one text field per export field, or one of the file's tables from a drop-down
// list. Sets g_udtExport.strTableName; writes no rows.

#include "printing/ExpOptionDialog.h"

class QComboBox;
class QLineEdit;

class frmExpAccessTable : public ExpOptionDialog
{
    Q_OBJECT
public:
    explicit frmExpAccessTable(QWidget *parent = nullptr);

    QRadioButton *optTable(int index) const { return option(index); }
    QLineEdit *txtTable() const { return m_txtTable; }
    QComboBox *cboTable() const { return m_cboTable; }

private:
    void optionChanged();
    void cmdOK_Click();

    QLineEdit *m_txtTable = nullptr;
    QComboBox *m_cboTable = nullptr;
};

// The tables a user may pick: the plain tables of the file without the names that
// begin with "MSys" (letter case counts).
QStringList pickableTables(const QStringList &tables);
