#pragma once
// The editor of the fund sources. The first four rows of the list are kept as they are;
// every save refreshes the shared fund-source lists for the windows opened afterwards.

#include "foundation/LibDb.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class SpdGrid;

// The rows of the list, from 1, that the editor never changes or deletes.
constexpr int kProtectedFundRows = 4;

// True when the code equals one of the listed codes, letter case ignored.
bool LIB_FundCodeListed(const QString &code, const QStringList &listed);
// The arguments of the insert and update calls: code, name, independent flag "0", the
// in-use flag, the remark and the worker, all as typed.
QStringList LIB_FundSrcCallArgs(
    const QString &code, const QString &name, bool inUse, const QString &remark, const QString &worker);

class frmOptFundSrc : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptFundSrc(QWidget *parent = nullptr);

    SpdGrid *spdFundSrc() const { return m_grid; }
    QLineEdit *txtFundSrcCode() const { return m_code; }
    QLineEdit *txtFundSrcName() const { return m_name; }
    QLineEdit *txtRemark() const { return m_remark; }
    QCheckBox *chkValid() const { return m_chk; }
    QPushButton *cmdNew() const { return m_new; }
    QPushButton *cmdDelete() const { return m_delete; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdPrint() const { return m_print; }
    int mode() const { return m_intMode; }

    void Form_Load();
    void cmdNew_Click();
    void cmdOk_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

private:
    void subShowRow(int row);
    void subClearFields();
    void editingSignal();
    void focusTo(QWidget *w);

    int m_intMode = 0;
    DbResult m_varData;
    SpdGrid *m_grid;
    QLineEdit *m_code, *m_name, *m_remark;
    QCheckBox *m_chk;
    QPushButton *m_new, *m_delete, *m_ok, *m_print;
};
