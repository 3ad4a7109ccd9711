#pragma once
// The pick of one subscriber ("选择订户") or one distribution place ("选择分配地") of the
// active order catalogue for its printed list; for a place it can also export the
// records distributed there. The caller fills the list and shows it modally; OK, Cancel
// and a double click only hide it, closing the window ends it.

#include <QDialog>

class QListWidget;
class QPushButton;

class frmOrdLocaPick : public QDialog
{
public:
    explicit frmOrdLocaPick(QWidget *parent = nullptr);

    QString m_strPublcode; // place mode: the catalogue whose records are exported
    QString m_strPeriOrdYear;
    bool blnCancel = false;

    QListWidget *lstLocaLst = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdExport = nullptr;

    // The entries anew, each a location's name keeping its code; the first one chosen.
    void subFillList(const QStringList &codes);
    // The code of the chosen entry; empty when none is chosen.
    QString chosenCode() const;
    // The export of the chosen place's records into a file the user names.
    void cmdExport_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void choose(bool cancel);
};
