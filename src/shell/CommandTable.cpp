/*
 * Answers two questions for the main window: what a command key leads to, and which window object
 * currently stands behind a window name. The fixed command table and the run-time registry of
 * factories share no data and meet only through the window name, which a caller takes from the
 * found entry and passes to the load function. A factory has to be registered under that name
 * before a load can succeed. A loaded window is then shared by later loads until it closes and is
 * deleted, after which the next load runs the factory again. The registry has no lock.
 */
#include "shell/CommandTable.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

const QString kFeatureNotBuilt = QStringLiteral("此功能尚未提供");

namespace {

using K = CommandKind;

// An entry is created only together with a non-empty factory, and lookups never insert, so the
// mere presence of a name means that its window is built.
struct Feature
{
    FeatureFactory factory;
    // Does not own the widget. It turns null by itself when the widget is destroyed, so a closed
    // window counts as not loaded without any clean-up here.
    QPointer<QWidget> instance;
};

// The registry is created on the first call, so registrations made during static initialisation do
// not depend on the order of the source files. An insertion may move the entries: keep no iterator
// or reference across one.
QHash<QString, Feature> &features()
{
    static QHash<QString, Feature> registry;
    return registry;
}

} // namespace

// A tool-bar key and a menu key for the same target are separate rows: tbOrdCata and mnuOrdCata
// both carry 5020, frmCataLog and Catalog, so a change to one belongs in the other too. Fields
// left out of a row take the empty strings of CommandEntry.
const std::vector<CommandEntry> &LIB_CommandTable()
{
    static const std::vector<CommandEntry> table = {
        // Docked documents.
        { "tbOrdCata", K::Docked, "5020", "frmCataLog", "Catalog" },
        { "mnuOrdCata", K::Docked, "5020", "frmCataLog", "Catalog" },
        { "tbOrdOrg", K::Docked, "5023", "frmOrdManager", "OrdManager" },
        { "mnuOrdOrg", K::Docked, "5023", "frmOrdManager", "OrdManager" },
        { "mnuOrdKer", K::Docked, "5024", "frmKerPeriList", "KerPeriList" },
        { "mnuOrdLabel", K::Docked, "5025", "frmLabelList", "LabelList" },
        { "tbNewCheck", K::Docked, "5026", "frmNewCheck", "NewCheck" },
        { "mnuNewCheck", K::Docked, "5026", "frmNewCheck", "NewCheck" },
        { "tbNewSurrend", K::Docked, "5027", "frmNewTrans", "NewTrans" },
        { "mnuNewSurrend", K::Docked, "5027", "frmNewTrans", "NewTrans" },
        { "mnuNewLack", K::Docked, "5028", "frmNewAskLack", "NewAskLack" },
        { "mnuNewFirstRead", K::Docked, "5029", "frmFirstReadList", "FirstReadList" },
        { "mnuNewPresIn", K::Docked, "5031", "frmPresInList", "PresInList" },
        { "mnuNewMarcSame", K::Docked, "5044", "frmNewMarcSame", "NewMarcSame" },
        { "tbOldDown", K::Docked, "5034", "frmOldTakeDown", "OldTakeDown" },
        { "mnuOldDown", K::Docked, "5034", "frmOldTakeDown", "OldTakeDown" },
        { "tbOldBind", K::Docked, "5035", "frmOldBind", "OldBind" },
        { "mnuOldBind", K::Docked, "5035", "frmOldBind", "OldBind" },
        { "tbOldCheckStore", K::Docked, "5036", "frmOldCheckStore", "OldCheckStore" },
        { "mnuOldCheckStore", K::Docked, "5036", "frmOldCheckStore", "OldCheckStore" },
        { "tbOldSingleStore", K::Docked, "5037", "frmOldSnglStore", "OldSnglStore" },
        { "mnuOldSingleStore", K::Docked, "5037", "frmOldSnglStore", "OldSnglStore" },
        { "mnuOldDeal", K::Docked, "5038", "frmOldFinal", "OldFinal" },
        // Owned windows behind a right.
        { "mnuOptLocaSort", K::Owned, "5001", "frmOptLocaSort" },
        { "mnuOptPublMan", K::Owned, "5002", "frmOptPublMan" },
        { "mnuOptPublSort", K::Owned, "5003", "frmOptPublSort" },
        { "mnuOptFundSrc", K::Owned, "5004", "frmOptFundSrc" },
        { "mnuOptFundAcct", K::Owned, "5005", "frmOptFundAcct" },
        { "mnuOptLocaAcctIn", K::Owned, "5006", "frmOptLocaAcctIn" },
        { "mnuOptLocaFundBal", K::Owned, "5007", "frmOptLocaFundBal" },
        { "mnuOptLevel", K::Owned, "5008", "frmOptLevel" },
        { "mnuOptLevelMan", K::Owned, "5009", "frmOptLevelMan" },
        { "mnuOptPriord", K::Owned, "5010", "frmOptPriord" },
        { "mnuOptPriordMan", K::Owned, "5011", "frmOptPriordMan" },
        { "mnuOptBookSize", K::Owned, "5012", "frmOptBookSize" },
        { "mnuOptBinder", K::Owned, "5013", "frmOptBinder" },
        { "mnuOptBindPrice", K::Owned, "5014", "frmOptBindPrice" },
        { "mnuOptMaxNumber", K::Owned, "5015", "frmWkrMaxNumber" },
        { "mnuOptDealed", K::Owned, "5016", "frmOptDealed" },
        { "mnuOrdFormat", K::Owned, "5017", "frmCataMarcTransFormat" },
        { "mnuOrdTrans", K::Owned, "5018", "frmCataMarcTrans" },
        { "mnuOrdMarcTrans", K::Owned, "5019", "frmCataMarcMarcTrans" },
        { "mnuOrdDepartOut", K::Owned, "5021", "frmCataDepartOut" },
        { "mnuOrdDepartIn", K::Owned, "5022", "frmCataDepartIn" },
        { "mnuNewPresDept", K::Owned, "5030", "frmPresDept" },
        { "mnuOldRecycle", K::Owned, "5039", "frmOldRecycle" },
        { "mnuOldData", K::Owned, "5040", "frmOldData" },
        // Owned windows without a right.
        { "mnuOptSysParam", K::Owned, "", "frmOptSysParam" },
        { "mnuOldDiscipline", K::Owned, "", "frmOldDiscipline" },
        { "mnuStatJob", K::Owned, "", "frmStatJob", "", "m_strJobHead", "5%" },
        { "mnuStatLoca", K::Owned, "", "frmStatLoca" },
        { "mnuStatSort", K::Owned, "", "frmStatSort" },
        { "mnuStatOther", K::Owned, "", "frmStatOther" },
        { "mnuStatLocaAll", K::Owned, "", "frmStatLocaAll" },
        { "mnuStatCheck", K::Owned, "", "frmStatArrival" },
        { "mnuStatIndiAcct", K::Owned, "", "frmStatIndiAcct" },
        { "mnuStatSearch", K::Owned, "", "frmStatSearch" },
        { "mnuStatLogSearch", K::Owned, "", "frmLogSearch", "", "m_strLogHead", "5" },
        { "mnuStatLogStat", K::Owned, "", "frmLogStat", "", "m_strLogHead", "5" },
        { "mnuHelpAbout", K::About, "", "frmQKLogo" },
        // Actions of the main window.
        { "mnuLogin", K::Action },
        { "mnuExit", K::Action },
        { "mnuWinToolBar", K::Action },
        { "mnuWinStatusBar", K::Action },
        { "mnuWinHorizontal", K::Action },
        { "mnuWinVertical", K::Action },
        { "mnuWinCascade", K::Action },
        { "mnuWinArrangeIcon", K::Action },
        { "mnuLastUpdate", K::Action },
        { "mnuOnlineEnter", K::Action },
        { "mnuOnlineWeb", K::Action },
        { "mnuOnlineCloud", K::Action },
        // Switched off in the layout: only the right is checked.
        { "mnuNewPresSurrend", K::RightOnly, "5032" },
        { "mnuNewPresOut", K::RightOnly, "5033" },
    };
    return table;
}

const CommandEntry *LIB_FindCommand(const QString &key)
{
    // The index holds pointers into the table, which stay valid because the table is static and
    // const.
    static const QHash<QString, const CommandEntry *> byKey = [] {
        QHash<QString, const CommandEntry *> h;
        // The loop variable must stay a reference, as the address of a copy would dangle after
        // each pass.
        for (const CommandEntry &e : LIB_CommandTable())
            h.insert(QString::fromLatin1(e.key), &e);
        return h;
    }();
    return byKey.value(key, nullptr);
}

// Registering a name again replaces only the factory; an open instance stays shared until it
// closes. Removing a name also forgets its instance, but the widget itself is not closed or
// deleted.
void LIB_RegisterFeatureWindow(const QString &window, FeatureFactory factory)
{
    if (factory)
        features()[window].factory = std::move(factory);
    else
        features().remove(window);
}

bool LIB_FeatureWindowBuilt(const QString &window)
{
    return features().contains(window);
}

// nullptr covers both an unregistered name and a registered window that is not loaded;
// LIB_FeatureWindowBuilt tells them apart.
QWidget *LIB_FeatureInstance(const QString &window)
{
    const auto it = features().constFind(window);
    return it == features().constEnd() ? nullptr : it->instance.data();
}

QWidget *LIB_LoadFeatureWindow(const QString &window)
{
    const auto it = features().find(window);
    if (it == features().end())
        return nullptr;
    if (it->instance)
        return it->instance;
    // A copy, because the running factory may register windows, which can move or replace the
    // stored one.
    const FeatureFactory factory = it->factory;
    QWidget *w = factory();
    // Nothing is stored after a failed load, so the next call tries the factory again.
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Looked up again: the window's load may have registered other windows.
    const auto again = features().find(window);
    // If the name was removed during the load, the caller still gets the window, but it is not
    // remembered as the shared instance.
    if (again != features().end())
        again->instance = w;
    return w;
}
