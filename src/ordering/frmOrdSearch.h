#pragma once
// The order list's title search "查询": up to five index conditions over the library's
// records and the subscription catalogues, a history of ten searches, and the hits as a tree
// by source. OK hands the chosen node back through the public fields and the shared
// outcome (g_blnSearchOK, g_intSearchAction, g_blnSearchOpt); it hides the dialog, which
// keeps its state for the next opening; Cancel and the close box unload it.

#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <QVector>

class OneCellBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TitleSearchRows;

class frmOrdSearch : public QDialog
{
public:
    static constexpr int kRows = 5;
    static constexpr int kHistory = 10;

    explicit frmOrdSearch(QWidget *parent = nullptr);
    // The one shared instance, loaded when none is.
    static frmOrdSearch *shared();
    static bool loaded();

    QString m_strMarcNo;
    QString m_strAsordNo;
    QString m_strPubl;
    QString m_strYear;

    QComboBox *cboHistory = nullptr;
    QComboBox *cboIndex[kRows] = {};
    QComboBox *cboOperator[kRows] = {};
    OneCellBox *txtValue[kRows] = {};
    QGroupBox *fraKind = nullptr;
    QCheckBox *chkChi = nullptr, *chkFrn = nullptr, *chkOldOrd = nullptr, *chkAsord = nullptr;
    QPushButton *cmdSearch = nullptr;
    QTreeWidget *tvwMarc = nullptr;
    QCheckBox *chkRefresh[3] = {};
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // The search: the hit total when above 0, otherwise -1.
    QVariant intBookSeek();
    // The tree's node's key.
    static QString nodeKey(const QTreeWidgetItem *node);
    // What a click on a node does: the take-over options of its family.
    void tvwMarc_NodeClick(QTreeWidgetItem *node);
    void cmdOk_Click();
    void cmdCancel_Click();

    // Cancel, the close box and Escape: nothing taken, the dialog unloaded.
    void reject() override;

private:
    void openingSteps();
    void subFillMarcTree();
    void search();

    TitleSearchRows *m_rows = nullptr;
    int m_intLangRange = 1;
    bool m_blnWithAsord = false;
    bool m_blnWithOldOrd = false;
};
