#pragma once
// The binding window "装订组织": the search of bindable copies in the upper pane (`dsSingle`:
// places, language, keep choice, year, search option and text; the two sheets of
// `spdSingle` by title group and by issue; the copy count), and in the lower pane (`dsBind`)
// the binders, their bind batches and the volumes made, in `spdBind`. Rule binding cuts the
// picked title groups into volumes.

#include "binding/BindVolumes.h"
#include "binding/BindingData.h"

#include <QWidget>

class DockCommand;
class DockFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class SpdGrid;
class frmOldFindText;

class frmOldBind : public QWidget
{
public:
    explicit frmOldBind(QWidget *parent = nullptr);
    ~frmOldBind() override;

    // Form_Load: the lists, the first binder and its newest batch, the remembered choices.
    // Always 0: a list that could not be read is reported and the window opens with what
    // was loaded before it.
    int intLoad();

    DockFrame *dsSingle = nullptr;
    DockFrame *dsBind = nullptr;
    QSplitter *imgSplitH = nullptr;
    QListWidget *lstLoca = nullptr;
    QWidget *picBack = nullptr;
    QLabel *lblTitle = nullptr;
    QComboBox *cmbBindNum = nullptr;
    QLineEdit *txtBindNum = nullptr;
    SpdGrid *spdSingle = nullptr;
    SpdGrid *spdBind = nullptr;

    bool m_blnOK = false;
    QString m_strMarcRecNo;
    int m_intSplitH = 0; // twips: the height of the upper pane
    int m_intMaxCopies = 0;
    int m_intMinCopies = 0;
    bool m_blnRefreshSearch = false;
    QString m_strBinderCode;
    QString m_strBatchNo;
    QString m_strIdxGrp;
    QString m_strCutBindNo;
    QString m_strCutSingle; // the issue copy cut, empty when none (see strCutBuffer)
    DbResult m_varDisLoca;
    DbResult m_varBinder;
    DbResult m_varBind;
    BindRows m_varRuleRows;
    BindRows m_varSingleRows;

    // The lower pane's dispatcher, by the command's key (cmbBinder, cmbBatch, cmdNew, ...).
    void dsBind_CommandClick(const QString &key);
    void dsSingle_CommandClick(const QString &key);
    // The text of cmbBatch (the batch dialog sets a new batch so).
    void setBatchText(const QString &batchNo);
    DockCommand *tool(const char *key) const;

    void subSearchBindable();
    // Both sheets and the hidden tables from a search's result, the copy count emptied.
    void fillSheets(BindSearchResult r);
    void subRuleBind();
    // Single binding of the picked issue rows of sheet 2 into the copies typed.
    void subSingleBind();
    // The picked issue rows of sheet 2 added to the volume of the active row of spdBind.
    void subAddToBound();
    // The issue row of spdBind taken out of its volume.
    void subDeleteSingle();
    // The volumes of the batch at the binder into spdBind.
    void subShowBatch();
    void subDeleteBatch();
    void subDeleteBound();
    void subModifyBind();
    void subPrintBindList();
    void subPrintBindSlips();
    // The issue row of spdBind remembered for a paste.
    void subCutSingle();
    // The issue cut moved into the volume of the active row.
    void subPasteSingle();
    // The rule-binding plan of the picked title rows in "规则方式装订清单"; writes nothing.
    void subRuleList();
    // The bound volumes of any binder, batch and state, in "查询合订本".
    void subShowBindSearch();
    // The binding list in the print table shown in the print workbench, headed with the
    // binder and batch the tool bar shows now.
    void showBindListWorkbench();
    // The first row after (iDirection 1) or before iBegin with a cell of columns 1 on (the
    // hidden ones too) matching sValue, -1 when none.
    int intFindText(const QString &sValue, int iDirection, bool blnWhole, bool blnCaption, int iBegin) const;
    frmOldFindText *m_frmFindText = nullptr;
    // Opens or closes the issue rows under a volume row.
    void spdBind_DblClick(int row);
    // The active row of spdBind after its record was saved in the bound-volume dialog.
    void subRewriteVolumeRow(const VolumeRecord &rec);
    void cmbBindNum_Click();
    // The copy counts of what is picked on the active sheet, then cmbBindNum_Click.
    void spdSingle_Click();
    void spdSingle_SheetChanged(int sheet);
    void lstLoca_Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void initGrids();
    void loadLists();
    void restoreChoices();
    void Form_Unload();
    void placeSplitter();
    void selectAllToggle();
    void appendVolumes(const QList<BoundVolumeRow> &rows);
    BindSearchArgs udtSearchArgs() const;
    // The checks rule binding and its plan share, with their warnings: the batch, the picked
    // title rows, the copy count typed for one row; false after a warning.
    bool blnRuleBindArgs(RuleBindArgs &args, QList<int> &rows);
    // A sheet of spdSingle emptied and given rows rows, then its columns from 1 on.
    void fillSheet(int sheet, int rows, const QVector<QStringList> &columns);
    void warn(const QString &text);
    bool ask(const QString &text, bool yesDefault);
    QList<int> pickedIssueRows();
    // The row of the volume a row of spdBind belongs to (itself for a volume row).
    int volumeRowOf(int row) const;
    void refreshAfterBinding();
    void removeBindRows(int row, int n);

    bool m_blnUnloaded = false;
};

// Makes the window available to the command dispatcher.
void LIB_RegisterBindingWindow();
