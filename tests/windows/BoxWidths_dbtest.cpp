// Every edit box of the program's windows whose text goes into a column takes at most that
// column's width, so that a user cannot type what the save would refuse. Each box is listed
// with where its text goes; a box the list does not know fails, so a new box is placed too.
#include "catalog/frmCataAsordComp.h"
#include "catalog/frmCataBatchOrd.h"
#include "catalog/frmCataCompPriceResult.h"
#include "catalog/frmCataFindText.h"
#include "catalog/frmCataFmtFreq.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataNewCata.h"
#include "catalog/frmCataTree.h"
#include "catalog/frmOrdFind.h"
#include "checkin/frmNewBatch.h"
#include "checkin/frmNewCheck.h"
#include "checkin/frmNewConfig.h"
#include "checkin/frmNewDetail.h"
#include "checkin/frmNewFindText.h"
#include "checkin/frmNewModifyDate.h"
#include "checkin/frmNewSearch.h"
#include "checkin/frmNewSubInfo.h"
#include "claims/frmNewAskLack.h"
#include "claims/frmNewAslackMail.h"
#include "codetables/frmOptBindPrice.h"
#include "codetables/frmOptCode.h"
#include "codetables/frmOptFundSrc.h"
#include "codetables/frmOptLevelMan.h"
#include "codetables/frmOptPickList.h"
#include "department/frmCataDepartIn.h"
#include "department/frmCataDepartInSetting.h"
#include "department/frmCataDepartOut.h"
#include "firstread/frmFirstReadDetail.h"
#include "firstread/frmFirstReadList.h"
#include "firstread/frmFirstReadTree.h"
#include "firstread/frmFirstSendMail.h"
#include "foundation/ErrorState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "foundation/frmPubSel.h"
#include "foundation/frmQKLogo.h"
#include "funds/frmOptLocaAcctIn.h"
#include "handover/frmNewTrans.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTableList.h"
#include "import/frmCataMarcTrans.h"
#include "import/frmCataMarcTransFormat.h"
#include "import/frmImportReport.h"
#include "marc/dialogs/frmCNFixFieldInput.h"
#include "marc/dialogs/frmPinyin.h"
#include "marc/dialogs/frmUSFixFieldInput.h"
#include "marc/dialogs/frmUniChar.h"
#include "ordering/frmCataAsordSearch.h"
#include "ordering/frmNewMarcFindSame.h"
#include "ordering/frmNewMarcSame.h"
#include "ordering/frmOrdAsordList.h"
#include "ordering/frmOrdAsordTree.h"
#include "ordering/frmOrdCataSel.h"
#include "ordering/frmOrdComp.h"
#include "ordering/frmOrdFindSameBox.h"
#include "ordering/frmOrdFindText.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdLocaPick.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdMove.h"
#include "ordering/frmOrdRenew.h"
#include "ordering/frmOrdSearch.h"
#include "ordering/frmOrdSendMail.h"
#include "ordering/frmOrdSubInfo.h"
#include "ordering/frmOrdTree.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmBookMark.h"
#include "printing/frmExp2File.h"
#include "printing/frmExp2Table.h"
#include "printing/frmExpAccessFile.h"
#include "printing/frmExpAccessTable.h"
#include "printing/frmExpTable.h"
#include "printing/frmExportField.h"
#include "printing/frmFlexPrint.h"
#include "printing/frmFlexPrtCustom.h"
#include "printing/frmFlexPrtNode.h"
#include "printing/frmFlexPrtStyle.h"
#include "printing/frmNewPrint.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "shell/frmCommonView.h"
#include "shell/frmLastUpdating.h"
#include "shell/frmLogSearch.h"
#include "shell/frmLogStat.h"
#include "shell/frmOptSysParam.h"
#include "shell/frmShowRate.h"
#include "support/DbFixture.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <list>
#include <set>
#include <string>

namespace {

// Windows that share the class frmOptCode and differ in the description LIB_CodeEditorSpec gives
// for the name. makers() and boxPlaces() both run over this list, so a name added here is built
// and has its fields placed as well.
const char *const kCodeEditors[] = { "frmOptBinder", "frmOptBookSize", "frmOptDealed", "frmOptLevel",
    "frmOptPublMan", "frmOptPriord", "frmOptMaxNumber" };

// A window as its command or its owner builds it; keep is an owner it needs, deleted after it.
struct Maker
{
    // The key that BoxPlace::window and CellPlace::window are compared with. It need not be the
    // class: frmOptPriordMan, for one, is built as a frmOptLevelMan.
    const char *name;
    // Returns the new window. A maker that needs an owner stores it in keep; the others leave keep
    // as it came, which is null.
    std::function<QWidget *(QWidget *&keep)> make;
};

// A window built for an owner of its own.
template <typename Owner, typename Make> Maker ownedBy(const char *name, Make make)
{
    // The owner is created anew for each window and stored in keep before the window is built on
    // it. The make function is captured by value, since the Maker outlives this call.
    return { name, [make](QWidget *&keep) -> QWidget * {
                auto *o = new Owner;
                keep = o;
                return make(o);
            } };
}

// Every window of the program but the main window (whose building starts the module's
// listener for the suite; it holds no edit box of its own).
std::vector<Maker> makers()
{
    // Nothing is built here: the list holds functions, and a window comes into being only when its
    // make is called. That lets forEachWindow have one window at a time.
    std::vector<Maker> m;
    // Fits a function without an owner to the signature of Maker::make by ignoring keep.
    auto plain = [&](const char *name, std::function<QWidget *()> f) {
        m.push_back({ name, [f](QWidget *&) { return f(); } });
    };
    plain("frmCataLog", [] { return new frmCataLog; });
    // Only the window returned is searched for boxes, not its owner. frmCataLog therefore has its
    // own entry above, besides serving as owner here.
    m.push_back(
        ownedBy<frmCataLog>("frmCataAsordComp", [](frmCataLog *o) { return new frmCataAsordComp(o); }));
    m.push_back(ownedBy<frmCataLog>("frmCataBatchOrd", [](frmCataLog *o) { return new frmCataBatchOrd(o); }));
    m.push_back(ownedBy<frmCataLog>("frmCataFindText", [](frmCataLog *o) { return new frmCataFindText(o); }));
    m.push_back(
        ownedBy<frmCataLog>("frmCataFmtFreq", [](frmCataLog *o) { return new frmCataFmtFreq(o, nullptr); }));
    m.push_back(ownedBy<frmCataLog>("frmCataList", [](frmCataLog *o) { return new frmCataList(o); }));
    m.push_back(ownedBy<frmCataLog>("frmCataTree", [](frmCataLog *o) { return new frmCataTree(o); }));
    plain("frmCataCompPriceResult", [] { return new frmCataCompPriceResult; });
    plain("frmCataNewCata", [] { return new frmCataNewCata; });
    plain("frmOrdFind", [] { return new frmOrdFind; });
    plain("frmNewCheck", [] { return new frmNewCheck; });
    m.push_back(ownedBy<frmNewCheck>("frmNewBatch", [](frmNewCheck *o) { return new frmNewBatch(o); }));
    m.push_back(ownedBy<frmNewCheck>("frmNewDetail", [](frmNewCheck *o) { return new frmNewDetail(o); }));
    m.push_back(ownedBy<frmNewCheck>("frmNewFindText", [](frmNewCheck *o) { return new frmNewFindText(o); }));
    plain("frmNewConfig", [] { return new frmNewConfig; });
    // The string is static so that it outlives the call that builds the window.
    plain("frmNewModifyDate", [] {
        static QString date;
        return new frmNewModifyDate(date);
    });
    plain("frmNewSearch", [] { return new frmNewSearch; });
    plain("frmNewSubInfo", [] { return new frmNewSubInfo; });
    plain("frmNewAskLack", [] { return new frmNewAskLack; });
    plain("frmNewAslackMail",
        [] { return new frmNewAslackMail({}, QStringLiteral("出版社"), QStringLiteral("P1")); });
    plain("frmOptBindPrice", [] { return new frmOptBindPrice; });
    // The lambda copies the pointer w, not the loop variable, and the names it points to are
    // literals that last as long as the program.
    for (const char *w : kCodeEditors)
        plain(w, [w] { return new frmOptCode(LIB_CodeEditorSpec(QString::fromLatin1(w))); });
    plain("frmOptFundSrc", [] { return new frmOptFundSrc; });
    plain("frmOptLocaAcctIn", [] { return new frmOptLocaAcctIn; });
    plain("frmOptLevelMan", [] { return new frmOptLevelMan; });
    // The same class as the entry above with another description. Its own name gives it its own
    // lines in boxPlaces().
    plain("frmOptPriordMan", [] { return new frmOptLevelMan(LIB_ReaderTitlesSpec()); });
    // Neither of these names has a line in boxPlaces(), so an edit box appearing in one of them is
    // reported as not listed.
    for (const char *w : { "frmOptLocaSort", "frmOptPublSort" })
        plain(w, [w] { return new frmOptPickList(LIB_PickListSpec(QString::fromLatin1(w))); });
    plain("frmCataDepartIn", [] { return new frmCataDepartIn; });
    m.push_back(ownedBy<frmCataDepartIn>(
        "frmCataDepartInSetting", [](frmCataDepartIn *o) { return new frmCataDepartInSetting(o); }));
    plain("frmCataDepartOut", [] { return new frmCataDepartOut; });
    plain("frmFirstReadDetail", [] { return new frmFirstReadDetail; });
    plain("frmFirstReadList", [] { return new frmFirstReadList; });
    m.push_back(ownedBy<frmFirstReadDetail>(
        "frmFirstReadTree", [](frmFirstReadDetail *o) { return new frmFirstReadTree(o); }));
    m.push_back(ownedBy<frmFirstReadDetail>(
        "frmFirstSendMail", [](frmFirstReadDetail *o) { return new frmFirstSendMail(o); }));
    // A window from instance() is deleted after its turn like one made with new. Both tests walk
    // the whole list, so instance() has to give a live window again after the earlier one was
    // deleted.
    plain("frmQKLogo", [] { return frmQKLogo::instance(); });
    plain("frmPubSel", [] { return frmPubSel::instance(); });
    plain("frmPinyin", [] { return frmPinyin::instance(); });
    plain("frmNewTrans", [] { return new frmNewTrans; });
    plain("frmCataMarcAutoInImple", [] { return new frmCataMarcAutoInImple; });
    plain("frmCataMarcMarcTrans", [] { return new frmCataMarcMarcTrans; });
    // The one window that forEachWindow does not delete, which it recognises by this name; a
    // change of the name has to be made there too.
    plain("frmCataMarcTableList", [] { return frmCataMarcTableList::shared(); });
    plain("frmCataMarcTrans", [] { return new frmCataMarcTrans; });
    plain("frmCataMarcTransFormat", [] { return new frmCataMarcTransFormat; });
    plain("frmImportReport",
        [] { return new frmImportReport(QStringLiteral("转入"), ImportRunResult {}, QString()); });
    plain("frmCNFixFieldInput", [] { return new frmCNFixFieldInput; });
    plain("frmUSFixFieldInput", [] { return new frmUSFixFieldInput; });
    plain("frmUniChar", [] { return new frmUniChar; });
    plain("frmCataAsordSearch", [] { return new frmCataAsordSearch; });
    // The window receives the address of no, which therefore has to be static to stay valid after
    // the lambda returns.
    plain("frmNewMarcFindSame", [] {
        static QString no;
        return new frmNewMarcFindSame(&no);
    });
    plain("frmNewMarcSame", [] { return new frmNewMarcSame; });
    plain("frmOrdAsordList", [] { return new frmOrdAsordList; });
    plain("frmOrdCataSel", [] { return new frmOrdCataSel; });
    plain("frmOrdFindSameBox", [] { return new frmOrdFindSameBox; });
    plain("frmOrdInfo", [] { return new frmOrdInfo; });
    plain("frmOrdList", [] { return new frmOrdList; });
    plain("frmOrdLocaPick", [] { return new frmOrdLocaPick; });
    plain("frmOrdManager", [] { return new frmOrdManager; });
    m.push_back(
        ownedBy<frmOrdManager>("frmOrdAsordTree", [](frmOrdManager *o) { return new frmOrdAsordTree(o); }));
    m.push_back(ownedBy<frmOrdManager>("frmOrdComp", [](frmOrdManager *o) { return new frmOrdComp(o); }));
    m.push_back(
        ownedBy<frmOrdManager>("frmOrdFindText", [](frmOrdManager *o) { return new frmOrdFindText(o); }));
    m.push_back(ownedBy<frmOrdManager>("frmOrdRenew", [](frmOrdManager *o) { return new frmOrdRenew(o); }));
    m.push_back(ownedBy<frmOrdManager>("frmOrdTree", [](frmOrdManager *o) { return new frmOrdTree(o); }));
    plain("frmOrdMove", [] { return new frmOrdMove; });
    plain("frmOrdSearch", [] { return new frmOrdSearch; });
    plain("frmOrdSendMail", [] { return new frmOrdSendMail; });
    plain("frmOrdSubInfo", [] { return new frmOrdSubInfo; });
    plain("frmBookMark", [] { return new frmBookMark; });
    plain("frmExp2File", [] { return new frmExp2File; });
    // Both objects are static so that they outlive the call, and table comes first because rows is
    // built from it.
    plain("frmExp2Table", [] {
        static const tableexport::ExportTable table;
        static const tableexport::TableRows rows(table);
        return new frmExp2Table(QStringLiteral("export.db"), false, rows);
    });
    plain("frmExpAccessFile", [] { return new frmExpAccessFile; });
    plain("frmExpAccessTable", [] { return new frmExpAccessTable; });
    plain("frmExpTable", [] { return new frmExpTable(0); });
    plain("frmExportField", [] { return new frmExportField; });
    plain("frmFlexPrint", [] { return new frmFlexPrint; });
    plain("frmFlexPrtCustom", [] { return new frmFlexPrtCustom(0); });
    plain("frmFlexPrtNode", [] { return new frmFlexPrtNode; });
    plain("frmFlexPrtStyle", [] { return new frmFlexPrtStyle; });
    plain("frmNewPrint", [] { return new frmNewPrint; });
    plain("frmCommonView", [] { return new frmCommonView; });
    plain("frmLastUpdating", [] { return new frmLastUpdating; });
    plain("frmLogSearch", [] { return new frmLogSearch; });
    plain("frmLogStat", [] { return new frmLogStat; });
    plain("frmOptSysParam", [] { return new frmOptSysParam; });
    plain("frmShowRate", [] { return new frmShowRate; });
    return m;
}

// The column as the schema's steps leave it (a later step's definition replaces an earlier
// one); nullptr when no step holds it.
const server::ColumnDef *schemaColumn(const QString &tableColumn)
{
    // Splits at the first dot: "mail_data.email" gives the table "mail_data" and the column
    // "email".
    const QString table = tableColumn.section(u'.', 0, 0), column = tableColumn.section(u'.', 1);
    const server::ColumnDef *found = nullptr;
    // The search runs through all steps without stopping at a match, so the last step that defines
    // the column wins. A later step that names the table without this column leaves the earlier
    // definition in place.
    for (const server::Step &s : server::Catalog::instance().steps())
        for (const server::TableDef &t : s.tables)
            if (t.name.compare(table, Qt::CaseInsensitive) == 0)
                if (const server::ColumnDef *c = t.findColumn(column))
                    found = c;
    return found;
}

// The width of a text column: 0 for a text of any length, -1 when the schema has no such
// text column.
int schemaWidth(const QString &tableColumn)
{
    // A column that is missing and one that holds something other than text both come out as -1,
    // so a misspelt name cannot pass for a text of any length, which is 0.
    const server::ColumnDef *c = schemaColumn(tableColumn);
    return c && c->type == server::ColType::Text ? c->size : -1;
}

// True for a column that is neither text nor bytes. A missing column gives false, so boxPlaces()
// files such a code editor field under Goes::Column, and narrowest() then reports the name as
// unknown.
bool numberColumn(const QString &tableColumn)
{
    const server::ColumnDef *c = schemaColumn(tableColumn);
    return c && c->type != server::ColType::Text && c->type != server::ColType::Bytes;
}

// The narrowest of the columns; 0 when none has a width, -1 (with a failure) for a column the
// schema does not hold.
int narrowest(const char *columns, const std::string &where)
{
    // A width of 0 means no limit and never narrows the result: widths 50 and 30 give 30, 0 and 30
    // give 30 as well, and 0 and 0 give 0.
    int width = 0;
    // The names are not trimmed, so no blank may follow a comma. An empty list still yields one
    // empty name, which the schema does not hold, so a Goes::Column place without columns fails.
    for (const QString &c : QString::fromLatin1(columns).split(u',')) {
        const int w = schemaWidth(c);
        // Returns at the first unknown column. The failure is already recorded here, so callers
        // just move on when they see a negative width.
        if (w < 0) {
            ADD_FAILURE() << where << ": the schema has no text column " << c.toStdString();
            return -1;
        }
        if (w > 0)
            width = width > 0 ? std::min(width, w) : w;
    }
    return width;
}

// Where the text of a box goes.
enum class Goes {
    // The only value that leads to a check of the width. The other three record a decision and
    // keep the box from being reported as not listed.
    Column, // into the columns named ("table.column", several joined by ","), as typed
    Search, // it looks rows up and is never stored
    Form, // it is checked into a number, a date or a year batch before it is stored
    Elsewhere, // never into the database: shown only, a file, a password, a setting, a record's text
};

// One line of the list that says where the text of a box goes. The pointers are not owned: what
// they point to has to last as long as the list, as literals and the static texts in boxPlaces()
// do.
struct BoxPlace
{
    // Has to equal the name of a Maker; a name that no maker uses shows up as a place no window
    // holds.
    const char *window;
    const char *box; // the box's name, or of the combo it edits; a final "*" any name so begun
    Goes goes;
    // Read for Goes::Column alone. The code editors fill it in for their Goes::Form fields too,
    // where it has no effect.
    const char *columns = "";
};

// The list is built once, on the first call, because the code editors' part of it needs their
// descriptions and the schema. Later calls return the same vector, so the address of a place can
// serve to tell which places were used.
const std::vector<BoxPlace> &boxPlaces()
{
    static const std::vector<BoxPlace> places = [] {
        std::vector<BoxPlace> p = {
            { "frmCataLog", "txtMarcInfo", Goes::Elsewhere },
            { "frmCataLog", "edtSearch", Goes::Search },
            { "frmCataLog", "edtDataSet", Goes::Elsewhere }, // the row to move to
            { "frmCataLog", "txtSearch", Goes::Search },
            { "frmCataAsordComp", "txtMarc", Goes::Search },
            { "frmCataBatchOrd", "txtYear", Goes::Elsewhere },
            { "frmCataBatchOrd", "txtCounts", Goes::Elsewhere },
            { "frmCataFindText", "cmbValue", Goes::Search },
            { "frmCataList", "txtMarcInfo", Goes::Elsewhere },
            { "frmCataNewCata", "txtPubl", Goes::Elsewhere },
            { "frmCataNewCata", "txtCataNo", Goes::Form },
            { "frmCataNewCata", "txtAsordEndDate", Goes::Form },
            { "frmCataNewCata", "txtRemark", Goes::Column, "peri_asord_cata.remark" },
            { "frmOrdFind", "txtSearch", Goes::Search },
            { "frmNewCheck", "txtMarcInfo", Goes::Elsewhere },
            { "frmNewCheck", "cmbContent", Goes::Search },
            { "frmNewBatch", "txtQtyOfYear", Goes::Form },
            { "frmNewBatch", "txtDaysOfItems", Goes::Form },
            { "frmNewBatch", "txtDaysOfAslack", Goes::Form },
            { "frmNewBatch", "txtBegVol", Goes::Form },
            { "frmNewBatch", "txtBegIssue", Goes::Form },
            { "frmNewBatch", "txtVolBegIssue", Goes::Form },
            { "frmNewBatch", "txtQtyOfVol", Goes::Form },
            { "frmNewBatch", "txtBegTotalIssue", Goes::Form },
            { "frmNewBatch", "cmbAttachment", Goes::Column, "m_peri_chk_vol.attachment" },
            { "frmNewDetail", "txtVolume", Goes::Column, "m_peri_chk_vol.cover_vol" },
            { "frmNewDetail", "txtIssue", Goes::Column, "m_peri_chk_vol.cover_issue" },
            { "frmNewDetail", "txtIssueTotal", Goes::Column, "m_peri_chk_vol.cover_issue_total" },
            { "frmNewDetail", "txtSubPeriQty", Goes::Elsewhere },
            { "frmNewDetail", "txtChkOldQty", Goes::Elsewhere },
            { "frmNewDetail", "txtChkNewQty", Goes::Form },
            { "frmNewDetail", "txtUnChkNewQty", Goes::Form },
            { "frmNewDetail", "txtPublYear", Goes::Column, "m_peri_chk_vol.publ_year" },
            { "frmNewDetail", "txtRemark", Goes::Column, "m_peri_chk_vol.remark" },
            { "frmNewDetail", "cmbAttachment", Goes::Column, "m_peri_chk_vol.attachment" },
            { "frmNewDetail", "txtIssueTitle", Goes::Column, "m_peri_chk_vol.issue_title" },
            { "frmNewFindText", "cmbValue", Goes::Search },
            { "frmNewConfig", "txtFstReceDate", Goes::Form },
            { "frmNewConfig", "cmbAttachment", Goes::Column,
                "m_peri_ord_detl.attachment,m_peri_chk_vol.attachment" },
            { "frmNewConfig", "txtQtyOfYear", Goes::Form },
            { "frmNewConfig", "txtDaysOfItems", Goes::Form },
            { "frmNewConfig", "txtBegVol", Goes::Form },
            { "frmNewConfig", "txtBegIssue", Goes::Form },
            { "frmNewConfig", "txtVolBegIssue", Goes::Form },
            { "frmNewConfig", "txtQtyOfVol", Goes::Form },
            { "frmNewConfig", "txtBegTotalIssue", Goes::Form },
            { "frmNewConfig", "txtDaysOfAslack", Goes::Form },
            { "frmNewConfig", "txtAslackSecond", Goes::Form },
            { "frmNewConfig", "txtAslackThird", Goes::Form },
            { "frmNewConfig", "txtBindCopyQty", Goes::Form },
            { "frmNewConfig", "txtPresCopyQty", Goes::Form },
            { "frmNewConfig", "txtExchCopyQty", Goes::Form },
            { "frmNewConfig", "txtBindItemQty", Goes::Form },
            { "frmNewConfig", "txtIssueKeepQty", Goes::Form },
            { "frmNewConfig", "cmbColor", Goes::Column, "m_peri_chk_cfg.color" },
            { "frmNewConfig", "cmbFrame", Goes::Column, "m_peri_chk_cfg.frame" },
            { "frmNewSearch", "txtBeginYear", Goes::Search },
            { "frmNewSearch", "txtEndYear", Goes::Search },
            { "frmNewSubInfo", "txtQty", Goes::Elsewhere },
            { "frmNewSubInfo", "txtRegion", Goes::Column, "m_sub_ord_lst.peri_region" },
            { "frmNewSubInfo", "txtRemark", Goes::Column, "m_sub_ord_lst.remark" },
            { "frmNewAskLack", "txtSearch", Goes::Search },
            { "frmOptBindPrice", "txtBindPrice", Goes::Form },
            { "frmOptFundSrc", "txtFundSrcCode", Goes::Column, "fund_src_code.fund_src_code" },
            { "frmOptFundSrc", "txtFundSrcName", Goes::Column, "fund_src_code.fund_src_name" },
            { "frmOptFundSrc", "txtRemark", Goes::Column, "fund_src_code.remark" },
            { "frmOptLocaAcctIn", "txtLocaAcctIn_0", Goes::Elsewhere }, // the subscriber, shown only
            { "frmOptLocaAcctIn", "txtLocaAcctIn_1", Goes::Form }, // the amount, read to the cent
            { "frmOptLocaAcctIn", "txtLocaAcctIn_2", Goes::Column, "loca_acct_in.remark" },
            { "frmOptLevelMan", "txtNoValue", Goes::Search },
            { "frmOptPriordMan", "txtNoValue", Goes::Search },
            { "frmCataDepartIn", "txtFileName", Goes::Elsewhere },
            { "frmFirstReadList", "edtSearch", Goes::Search },
            { "frmQKLogo", "cboUser", Goes::Elsewhere }, // the worker who logs in
            { "frmQKLogo", "txtPwd", Goes::Elsewhere },
            { "frmQKLogo", "txtNewPwd", Goes::Elsewhere }, // stored as its digest
            { "frmQKLogo", "txtPwdConfirm", Goes::Elsewhere },
            { "frmPinyin", "txtSentence", Goes::Elsewhere },
            { "frmPinyin", "txtOne", Goes::Elsewhere },
            { "frmNewTrans", "txtSearch", Goes::Search },
            { "frmCataMarcAutoInImple", "txtAsordCataNo", Goes::Form },
            { "frmCataMarcAutoInImple", "txtAsordEndDate", Goes::Form },
            { "frmCataMarcAutoInImple", "txtRemark", Goes::Column,
                "peri_asord_cata.remark,peri_asord_detl.remark" },
            // the prefix begins each subscription number the import makes
            { "frmCataMarcAutoInImple", "txtAsordNoPrefix", Goes::Column, "peri_asord_detl.asord_no" },
            { "frmCataMarcMarcTrans", "txtFileName", Goes::Elsewhere },
            { "frmCataMarcMarcTrans", "txtIndex", Goes::Elsewhere }, // the record to show
            { "frmCataMarcMarcTrans", "txtMarc", Goes::Elsewhere },
            { "frmCataMarcTrans", "txtMarcType", Goes::Elsewhere },
            { "frmCataMarcTrans", "txtFileFormat", Goes::Elsewhere },
            { "frmCataMarcTrans", "txtIndex", Goes::Elsewhere },
            { "frmCataMarcTrans", "txtMarc", Goes::Elsewhere },
            { "frmCataMarcTransFormat", "txtDelimited", Goes::Column, "m_marc_transform.delimited" },
            // the fixed fields of a MARC record, written into the record's text
            { "frmCNFixFieldInput", "txtFieldContent", Goes::Elsewhere },
            { "frmCNFixFieldInput", "txtFrame*", Goes::Elsewhere },
            { "frmUSFixFieldInput", "txtFieldContent", Goes::Elsewhere },
            { "frmUSFixFieldInput", "txtFrame*", Goes::Elsewhere },
            { "frmUniChar", "vsfCont", Goes::Elsewhere },
            { "frmCataAsordSearch", "txtValue_*", Goes::Search },
            { "frmOrdCataSel", "txtCataNo", Goes::Form },
            { "frmOrdFindSameBox", "txtContent_*", Goes::Search },
            { "frmOrdFindSameBox", "txtMarc", Goes::Elsewhere },
            { "frmOrdList", "txtMarcInfo", Goes::Elsewhere },
            { "frmOrdList", "edtDataSet", Goes::Elsewhere },
            { "frmOrdManager", "cmbSearch", Goes::Search },
            { "frmOrdManager", "edtDataSet", Goes::Elsewhere },
            { "frmOrdFindText", "cmbValue", Goes::Search },
            { "frmOrdRenew", "txtYearNew", Goes::Form },
            { "frmOrdRenew", "txtNewCata", Goes::Form },
            { "frmOrdSearch", "txtValue_*", Goes::Search },
            { "frmOrdSubInfo", "edtDataSet", Goes::Elsewhere },
            // a table of the file exported to
            { "frmExpAccessTable", "txtTable", Goes::Elsewhere },
            { "frmExpTable", "txtTable", Goes::Elsewhere },
            { "frmExp2Table", "txtTable", Goes::Elsewhere },
            { "frmImportReport", "txtFailures", Goes::Elsewhere },
            // the print workbench's subfield formats, kept in its template file
            { "frmFlexPrtNode", "txtCN", Goes::Elsewhere },
            { "frmFlexPrtNode", "txtUS", Goes::Elsewhere },
            { "frmLogSearch", "txtMarc", Goes::Search },
            { "frmLogSearch", "txtPropNo", Goes::Search },
            { "frmLogSearch", "txtCertId", Goes::Search },
            { "frmLogSearch", "txtData_*", Goes::Search },
            // the options, kept in the user's settings
            { "frmOptSysParam", "txt*", Goes::Elsewhere },
            { "frmCommonView", "rtxtLicense", Goes::Elsewhere },
        };
        // the three mail composers share their frame
        for (const char *w : { "frmNewAslackMail", "frmFirstSendMail", "frmOrdSendMail" }) {
            // The address, name and title boxes are held to the columns of mail_data in all three
            // composers, so a change to one of these columns touches every composer.
            p.push_back({ w, "txtTo", Goes::Column, "mail_data.email" });
            p.push_back({ w, "txtFrom", Goes::Column, "mail_data.name" });
            p.push_back({ w, "txtSubject", Goes::Column, "mail_data.m_title" });
            // Only a QLineEdit can be held to a width, so a body kept in a larger text box passes
            // just as long as mail_data.remark has no width.
            p.push_back({ w, "txtBody", Goes::Column, "mail_data.remark" });
        }
        // a code editor's fields go into its table, as its description names them (a number
        // column takes the number the field is read as)
        static std::list<QByteArray> texts; // what the places point into
        // The places keep bare pointers, while the names built here are temporaries. The list
        // texts holds them for the life of the program, and a std::list does not move its elements
        // as it grows.
        for (const char *w : kCodeEditors) {
            const CodeEditorSpec spec = LIB_CodeEditorSpec(QString::fromLatin1(w));
            // Reading the fields from the description means that a field added to a code editor is
            // placed without a line written here.
            for (const CodeField &f : spec.fields) {
                // Stored as Latin-1 because nameMatches() and narrowest() read the names back that
                // way.
                const char *box = texts.emplace_back(f.control.toLatin1()).constData();
                const QString column = spec.table + u'.' + f.column;
                const char *columns = texts.emplace_back(column.toLatin1()).constData();
                // A field for a number column is not measured against a width, as a number column
                // has none to compare with. Any other field is checked like the boxes listed by
                // hand.
                p.push_back({ w, box, numberColumn(column) ? Goes::Form : Goes::Column, columns });
            }
        }
        return p;
    }();
    return places;
}

// A cell of a grid whose text goes into a column, as typed.
struct CellPlace
{
    // The window is a Maker's name and the grid the object name of a SpdGrid inside that window;
    // both have to match exactly, without the "*" that boxes allow.
    const char *window, *grid;
    // Counted from 1, the column before the row, in the order that cellFormat() takes them.
    int col, row;
    const char *columns;
};

// Only the cells named here are checked, so a new cell that is typed into a column needs its own
// line. Where a window offers constants for its rows and columns they are used, so the place
// follows when the layout changes; bare numbers have to be adjusted by hand.
const CellPlace kCellPlaces[] = {
    { "frmCataList", "spdAsordInfo", 1, 1, "peri_asord_detl.asord_no" },
    { "frmCataList", "spdAsordInfo", 5, 1, "peri_asord_detl.kind_no" },
    { "frmCataList", "spdAsordInfo", 10, 1, "peri_asord_detl.remark" },
    { "frmOrdInfo", "spdOrderInfo", frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row,
        "m_peri_ord_detl.asord_no" },
    { "frmOrdInfo", "spdOrderInfo", frmOrdInfo::kKindNo.col, frmOrdInfo::kKindNo.row,
        "m_peri_ord_detl.kind_no" },
    { "frmOrdInfo", "spdOrderInfo", frmOrdInfo::kRemark.col, frmOrdInfo::kRemark.row,
        "m_peri_ord_detl.remark" },
    { "frmOrdSubInfo", "spdSubInfo", frmOrdSubInfo::kValueCol, frmOrdSubInfo::kRowRegion,
        "m_sub_ord_lst.peri_region" },
    { "frmOrdSubInfo", "spdSubInfo", frmOrdSubInfo::kValueCol, frmOrdSubInfo::kRowRemark,
        "m_sub_ord_lst.remark" },
    { "frmOrdSubInfo", "spdFundSrc", frmOrdSubInfo::kFundRemark, 1, "m_peri_sub_fund_out.remark" },
    { "frmOrdSubInfo", "spdDistLoca", frmOrdSubInfo::kDistLabel, 1, "m_peri_ord_dist_lst.label" },
};

// Compares with regard to case. "txtFrame*" accepts "txtFrame" and "txtFrame12", "txtMarc" accepts
// only itself, and a star anywhere but at the end is an ordinary character.
bool nameMatches(const char *pattern, const QString &name)
{
    const QString p = QString::fromLatin1(pattern);
    return p.endsWith(u'*') ? name.startsWith(p.chopped(1)) : name == p;
}

// The name a box is known by: its own, or that of the combo or spin box it edits.
QString boxName(const QWidget *box)
{
    // The edit box inside an editable combo is a child of the combo, and the places list the
    // combo's name. A box without any name gives an empty string and ends up reported as not
    // listed.
    if (const auto *combo = qobject_cast<const QComboBox *>(box->parentWidget()))
        return combo->objectName();
    return box->objectName();
}

// Prepares the base data the windows read and takes them through their lives one by one. The tests
// supply what to look at in each window and compare it with their list afterwards.
class BoxWidthTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A failure here is fatal to the set-up, so the test body does not run and no window is
        // built without the base data.
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
    }
    // Builds each window in turn and hands it over.
    void forEachWindow(const std::function<void(const char *name, QWidget &window)> &look)
    {
        // A fresh list is made on each call, and each window is built, looked at and deleted
        // before the next one is built.
        for (const Maker &m : makers()) {
            // Adds the window's name to every failure reported during its turn, including those
            // from inside its constructor or destructor.
            SCOPED_TRACE(m.name);
            // Stays null for a window without an owner, and deleting null below does nothing.
            QWidget *owner = nullptr;
            QWidget *w = m.make(owner);
            // Leaves forEachWindow, not the test: the remaining windows are skipped, so their
            // places are then reported as held by no window as well.
            ASSERT_NE(w, nullptr);
            // The window is gone once this turn ends, so look may keep places or names from it but
            // no pointer to its widgets.
            look(m.name, *w);
            // the import's table list is shared by the process and stays
            if (std::string(m.name) != "frmCataMarcTableList")
                delete w;
            // The window goes first because it may use its owner until it is destroyed. Were it a
            // child of the owner, deleting the owner first would delete it too, and the window
            // would then be deleted twice.
            delete owner;
        }
    }
    // Takes the message boxes that windows raise and keeps their texts. As a member it is in place
    // before SetUp and stays until after the last window is deleted.
    platform::MessageBoxAnswerer boxes;
};

// Checks in both directions: each edit box found has to have a place, and each place has to be met
// by a box. The first catches a new box, the second a line left behind by a box that was removed
// or renamed.
TEST_F(BoxWidthTest, EveryEditBoxTakesAtMostTheWidthOfTheColumnItsTextGoesTo)
{
    // Holds addresses of elements in the static vector of boxPlaces(), which stay the same from
    // call to call.
    std::set<const BoxPlace *> used;
    forEachWindow([&](const char *window, QWidget &w) {
        // Gathers the boxes at any depth, hidden ones included, as they exist right after
        // building. A box the window creates only later, in use, is not seen.
        std::vector<QWidget *> found;
        // The edit inside a spin box is left out, because the spin box reads it as a value of its
        // own kind rather than storing the typed text.
        for (QLineEdit *e : w.findChildren<QLineEdit *>())
            if (!qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
                found.push_back(e);
        // The two multi-line classes are searched separately since neither derives from the other,
        // so no box is found twice.
        for (QPlainTextEdit *e : w.findChildren<QPlainTextEdit *>())
            found.push_back(e);
        for (QTextEdit *e : w.findChildren<QTextEdit *>())
            found.push_back(e);
        for (QWidget *box : found) {
            const QString name = boxName(box);
            // Names the box in failure messages, for instance "frmNewDetail.txtRemark".
            const std::string where = std::string(window) + "." + name.toStdString();
            const BoxPlace *place = nullptr;
            // The loop does not stop at a match, so the last fitting place wins. Patterns for one
            // window should not overlap: a line "txtA" before "txt*" would never be used and would
            // fail as held by no window.
            for (const BoxPlace &p : boxPlaces())
                if (std::string(p.window) == window && nameMatches(p.box, name))
                    place = &p;
            // Goes on to the next box after the failure, so one run names all boxes that lack a
            // place. The class in the message helps to find a box without a name.
            if (!place) {
                ADD_FAILURE() << where << " (a " << box->metaObject()->className()
                              << ") is not listed: say where its text goes";
                continue;
            }
            // Marked before the kind of place is looked at, so places that are never measured also
            // have to match a real box.
            used.insert(place);
            if (place->goes != Goes::Column)
                continue;
            // A box that feeds several columns is held to the narrowest: cmbAttachment of
            // frmNewConfig has to suit both the order's and the check-in's attachment column.
            const int width = narrowest(place->columns, where);
            if (width <= 0)
                continue; // a column without a width, or one already failed
            // The boxes were gathered as plain widgets, and of the three classes only QLineEdit
            // has a maximum length to compare.
            const auto *line = qobject_cast<QLineEdit *>(box);
            // A multi-line box going into a column with a width is a failure in itself, since it
            // has no such limit to set.
            if (!line) {
                ADD_FAILURE() << where << " cannot be held to the " << width << " characters of "
                              << place->columns;
                continue;
            }
            // A smaller limit than the column's width is accepted. A line edit whose limit was
            // never set has Qt's default of 32767 and so fails for any narrower column.
            EXPECT_LE(line->maxLength(), width) << where << " goes into " << place->columns;
        }
    });
    // Runs after all windows, because a place counts as unused only once none of them has matched
    // it.
    for (const BoxPlace &p : boxPlaces())
        EXPECT_TRUE(used.count(&p)) << p.window << "." << p.box << " is listed but no window holds it";
    // Building and deleting the windows should raise no message box; if one did, its text is shown
    // as the failure.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// Starts from the list rather than from the grids: a listed cell is looked up and measured, but a
// cell that is not listed goes unnoticed, unlike an edit box in the test above.
TEST_F(BoxWidthTest, EveryGridCellTypedIntoAColumnTakesAtMostItsWidth)
{
    std::set<const CellPlace *> used;
    forEachWindow([&](const char *window, QWidget &w) {
        // A window may have several cells listed, even in one grid, so the whole list is gone
        // through for each window.
        for (const CellPlace &c : kCellPlaces) {
            // Compared as std::string, by content; comparing the two pointers would only tell
            // whether they are the same literal.
            if (std::string(c.window) != window)
                continue;
            const std::string where = std::string(window) + "." + c.grid + "(" + std::to_string(c.col) + ","
                + std::to_string(c.row) + ")";
            auto *grid = w.findChild<SpdGrid *>(QString::fromLatin1(c.grid));
            // The place is not marked as used in this case, so a missing or renamed grid is
            // reported here and again by the loop at the end.
            if (!grid) {
                ADD_FAILURE() << where << ": no such grid";
                continue;
            }
            used.insert(&c);
            const int width = narrowest(c.columns, where);
            // Skips a column that was already reported as well as one that takes a text of any
            // length, where no limit is needed.
            if (width <= 0)
                continue;
            // The limit is read from the cell's format as the freshly built window sets it up,
            // without any data loaded by the test.
            const SpdCellFormat f = grid->cellFormat(c.col, c.row);
            // The maximum length matters only for a cell that takes typed text, so a cell turned
            // into another type fails here instead of passing on a limit that means nothing.
            EXPECT_TRUE(f.type == SpdCellType::Text || f.type == SpdCellType::EditableList) << where;
            // A maximum of 0 stands for no limit. The comparison below alone would let it through,
            // since 0 is less than any width.
            EXPECT_GT(f.maxLength, 0) << where << " takes a text of any length into " << c.columns;
            // As with the edit boxes, a limit below the column's width is accepted: with a width
            // of 50, both 50 and 20 pass and 51 fails.
            EXPECT_LE(f.maxLength, width) << where << " goes into " << c.columns;
        }
    });
    // Catches a place whose window name matches no maker, which the loop above passes over without
    // a word.
    for (const CellPlace &c : kCellPlaces)
        EXPECT_TRUE(used.count(&c)) << c.window << "." << c.grid << " is listed but no window holds it";
}

} // namespace
