#pragma once
// The renewal dialog "往年批量续订": the past year and the new year, the distributors to
// renew, one new year batch or each catalogue's own batch number, the title statuses, the
// subscription-catalogue check, whether the lines go along and what happens to an existing
// target; a run with its abort button and two progress bars. A tool window of the order
// workspace, shown modeless; while a run is in progress it is application-modal and cannot
// be closed.

#include "ordering/OrdRenew.h"

#include <QWidget>

class frmOrdManager;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class SpdGrid;

class frmOrdRenew : public QWidget, private OrdRenewHost
{
public:
    explicit frmOrdRenew(frmOrdManager *manager);

    // The year list, the distributor list and the defaults of a new opening.
    void subLoad();

    bool m_blnRunning = false;
    int m_intExistMode = 0;

    QLineEdit *txtYearNew = nullptr, *txtNewCata = nullptr;
    QComboBox *cmbYear = nullptr;
    SpdGrid *lstPubLst = nullptr;
    QRadioButton *optCataMode[2] = {};
    QCheckBox *chkType[4] = {};
    QCheckBox *chkExist = nullptr, *chkData = nullptr;
    QRadioButton *optWay[4] = {};
    QPushButton *cmdOk = nullptr, *cmdAbort = nullptr, *cmdCancel = nullptr;
    QFrame *fraProgress = nullptr;
    QProgressBar *pbRenew[2] = {};
    QLabel *lblProg[2] = {};

    // The list's columns: the tick, the name, the key "K" + code (hidden).
    static constexpr int kTickCol = 1, kNameCol = 2, kKeyCol = 3;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void subFillYearList();
    void subFillPublList();
    void subCheckAllPubl(bool on);
    void subSetRunning(bool on);
    void onListClicked(int col, int row);
    void onTypeClicked();
    void onCataMode(int index);
    void onOk();
    // The start's checks, each failing one shown; false when one failed.
    bool blnCheckInputs(OrdRenewArgs &args);
    // 0 go on (clear set when the user wants the new year cleared), -1 stop.
    int intCheckNewYearCata(const QString &newYear, bool &clear);
    QStringList strTickedCodes() const;
    // The condition on peri_type of the title statuses ticked.
    QString strGetTypeFilter() const;

    // what the run reads and shows
    bool blnYield() override;
    QStringList strPublCodes() const override;
    bool blnIsPublChecked(const QString &publCode) const override;
    bool blnCheckExist() const override;
    bool blnCopyLines() const override;
    int intAskExistAction(const QString &question) override;
    void subProgress(int bar, int value, int maximum) override;
    void subShowPubl(const QString &name) override;

    frmOrdManager *m_manager;
    bool m_allTicked = false; // the list header's tag: "Check" after a tick-all
};
