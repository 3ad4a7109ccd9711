#pragma once
// The duplicate check "查重" of an order item: one option row per configured strategy, its
// values (g_strDupKey) stepped through with ">>" or typed, every ticked row matched as a
// prefix of its index group in one record. The order list loads it, ticks row 0, runs the
// check and shows it unless the check closed it (dupCheckOutcome); OK hands the record back
// through m_strMarcNo and the shared outcome. Every way out unloads the dialog.

#include <QDialog>
#include <QPointer>
#include <QVector>

class OneCellBox;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What a check decides by the order list's situation (g_strDupChecked), the check mode
// (g_strDupMode) and the nodes it found.
enum class DupOutcome {
    Shown, // the dialog stays, for the user
    ShownAfterMessage, // "EQK216", then the dialog stays
    ClosedSilently, // closed as Cancel, nothing taken
    TakenUnseen, // the single record taken as OK takes it
};
DupOutcome dupCheckOutcome(const QString &checked, const QString &mode, int hits);

class frmOrdFindSameBox : public QDialog
{
public:
    explicit frmOrdFindSameBox(QWidget *parent = nullptr);
    // The one shared instance, loaded when none is.
    static frmOrdFindSameBox *shared();
    static bool loaded();

    QString m_strMarcNo;
    QString m_strAsordNo;
    QString m_strPubl;
    QString m_strYear;

    QVector<QCheckBox *> chkOption;
    QVector<OneCellBox *> txtContent;
    QVector<QPushButton *> cmdNext;
    QWidget *PB = nullptr;
    QLabel *lblHelp = nullptr;
    QTreeWidget *tvwMarc = nullptr;
    QPlainTextEdit *txtMarc = nullptr;
    QCheckBox *chkRefresh[3] = {};
    QPushButton *cmdCheck = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;

    void chkOption_Click(int index);
    void cmdCheck_Click();
    void tvwMarc_NodeClick(QTreeWidgetItem *node);
    void cmdOk_Click();
    void cmdCancel_Click();
    // The close box and Escape: nothing taken, the dialog unloaded.
    void reject() override;

private:
    void subShowNextKey(int row);
    int intSearchDuplicates();
    void subFillDupTree();
    void subSetNodeOptions();
    void unload();

    QVector<int> m_intKeyPos;
};
