// The order list's storing of one item: its record in the catalogue, its order line, and
// the two together in one transaction.
#include "ordering/frmOrdList.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "marc/BriefItems.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/OrdItemSave.h"

namespace {

constexpr int kCatalogueKind = 0;
constexpr int kAsordKind = 1;
constexpr int kSaveInsert = 1;
constexpr int kSaveUpdate = 2;
constexpr int kRecNoDigits = 10;
constexpr int kSimpleView = 1;
constexpr int kFullWorksheet = 1;
const QString kAwaitingCataloguing = QStringLiteral("2");

// How an item's record goes to the catalogue.
struct MarcStorePlan
{
    bool store = true;
    bool newNumber = false; // drawn from the catalogue's number source, stored as an insert
};

// A catalogue record awaiting cataloguing is updated, one catalogued or revised is left
// alone, any other gets at least the awaiting flag and a number; a subscription-catalogue
// record becomes a new catalogue record awaiting cataloguing.
MarcStorePlan planMarcStore(MarcRecord &rec)
{
    MarcStorePlan plan;
    const QString use = rec.UseFlag.toString();
    if (rec.Kind == kAsordKind) {
        rec.Kind = kCatalogueKind;
        rec.UseFlag = kAwaitingCataloguing;
        plan.newNumber = true;
    } else if (rec.Kind == kCatalogueKind && use != kAwaitingCataloguing) {
        if (use == QLatin1String("3") || use == QLatin1String("4")) {
            plan.store = false;
        } else {
            if (use < kAwaitingCataloguing)
                rec.UseFlag = kAwaitingCataloguing;
            plan.newNumber = rec.RecNo.trimmed().isEmpty();
        }
    }
    return plan;
}

void subSetBothTexts(RecArray<ValueItem> &props, const QString &key, const QString &value)
{
    udtSetValueItem(props, value, value, QString(), key);
}

// MarcNo and the brief properties from the record.
void subTakeRecordProps(OrdItem &item)
{
    const MarcRecord &rec = item.Marc;
    subSetBothTexts(item.Props, QStringLiteral("MarcNo"), rec.RecNo);
    const struct
    {
        const char *key;
        int briefItem;
    } brief[] = { { "Title", 0 }, { "ISSN", 2 }, { "Publish", 3 }, { "PubYear", 8 } };
    for (const auto &b : brief)
        subSetBothTexts(item.Props, QString::fromLatin1(b.key), strGetBriefItem(rec, b.briefItem));
    const QString country = rec.CountryCode.toString().trimmed().toUpper();
    const QString lang = rec.LangCode.toString().trimmed().toUpper();
    udtSetValueItem(item.Props, strGetCountryName(country), country, QString(), QStringLiteral("Country"));
    udtSetValueItem(item.Props, strGetLangName(lang), lang, QString(), QStringLiteral("Language"));
}

// What the worksheet shows, the worker's edits included, shown again when a store fails:
// the store fills the grid with the record it stores.
struct WorksheetView
{
    MarcRecord shown;
    int mode = 0;
    bool simple = false;
};

WorksheetView captureView(MarcWorksheet &ws, bool simple)
{
    WorksheetView v { ws.m_udtMarc, ws.m_MarcMode, simple };
    if (simple)
        ws.subSimpleToMarc(v.shown);
    else if (ws.intGridToMarc(v.shown, 1) != 0)
        v.shown = ws.m_udtMarc;
    return v;
}

void restoreView(MarcWorksheet &ws, const WorksheetView &v)
{
    ws.m_udtMarc = v.shown;
    if (v.simple) {
        ws.subShowSimpleMarc(v.shown);
    } else {
        ws.subMarcToGrid(v.shown);
        ws.m_MarcMode = v.mode;
    }
}

} // namespace

int frmOrdList::intStoreItemMarc(OrdItem &item)
{
    // The worksheet holds the current item's record only, so its edits were taken back into
    // the item before the save (a pending item saved with the others is not the one shown).
    const bool simple = MarcStatus() == kSimpleView;
    MarcRecord rec = item.Marc;
    const MarcStorePlan plan = planMarcStore(rec);
    if (plan.store) {
        if (plan.newNumber) {
            const QString no = strGetNewMarcNo(kCatalogueKind);
            if (no.isEmpty())
                return -1;
            rec.RecNo = no.rightJustified(kRecNoDigits, u'0');
        }
        // The store takes the worksheet's grid: it shows this item's record, whichever
        // item the worksheet showed before.
        const int mode = vsfBM->m_MarcMode;
        vsfBM->m_MarcMode = kFullWorksheet;
        vsfBM->m_udtMarc = rec;
        vsfBM->subMarcToGrid(rec);
        if (intSaveCurMarc(rec, plan.newNumber ? kSaveInsert : kSaveUpdate) != 0)
            return -1;
        vsfBM->m_udtMarc = rec;
        if (simple)
            vsfBM->subShowSimpleMarc(rec);
        else
            vsfBM->m_MarcMode = mode;
    }
    item.Marc = rec;
    subTakeRecordProps(item);
    return 0;
}

int frmOrdList::intSaveItemMarc(OrdItem &item)
{
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return -1;
    }
    const WorksheetView view = captureView(*vsfBM, MarcStatus() == kSimpleView);
    OrdItem stored = item;
    if (intStoreItemMarc(stored) != 0) {
        LIB_DB_Rollback();
        restoreView(*vsfBM, view);
        return -1;
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        LIB_ShowError();
        restoreView(*vsfBM, view);
        return -1;
    }
    item = stored;
    return 0;
}

int frmOrdList::intStoreOrdItem(OrdItem &item, bool insert)
{
    return insert ? intInsertOrdItem(item) : intUpdateOrdItem(item);
}

int frmOrdList::intStoreOneItem(OrdItem &item, bool insert, bool storeMarc)
{
    std::function<int()> storeRecord;
    WorksheetView view;
    if (storeMarc) {
        view = captureView(*vsfBM, MarcStatus() == kSimpleView);
        storeRecord = [&] { return intStoreItemMarc(item); };
    }
    if (intWriteOrdItem(item, insert, storeRecord) != 0) {
        if (storeMarc)
            restoreView(*vsfBM, view);
        return -1;
    }
    if (storeMarc)
        item.MarcChanged = false;
    return 0;
}
