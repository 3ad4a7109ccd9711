// Subscription-catalogue entries taken into the order list as pending items: each becomes
// a red row at the end of the grid with the entry's six-part key, stored only when saved.
#include "ordering/frmOrdList.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcStore.h"

namespace {

// The columns of the entry query, in the order it selects them.
enum AsordCol {
    // Each enumerator is the column index handed to rows.text, so this order must follow the
    // select list of asordEntrySql; a column added in only one of them shifts the fields after it.
    acPublCode,
    acYearMonth,
    acAsordNo,
    acTitle,
    acIssn,
    acPublisher,
    acPubYear,
    acCountry,
    acLang,
    acMarcNo,
    acNoAndMarc,
    acPrice,
    acYearPrice,
    acForePrice,
    acForeTotal,
    acCarrier,
    acFreq,
    acMoney,
    acKindNo,
    acRemark,
};

// The inner join drops an entry that has no row in asord_marc, which then looks like no entry at
// all. The three values go through one arg call, so a %2 inside a value is not taken for a
// placeholder.
QString asordEntrySql(const QString &publCode, const QString &yearMonth, const QString &asordNo)
{
    return QStringLiteral(
        "select A.publ_code, A.publ_year_month, A.asord_no, B.m_title, B.m_isbn, B.m_publisher, "
        "B.m_pub_year, B.country_code, B.lang_code, B.asord_marc_rec_no, "
        "A.asord_no || '|' || B.asord_marc_rec_no, A.peri_price, A.peri_year_price, A.fore_price, "
        "A.fore_total_price, A.carrier_code, A.publ_freq, A.money_code, A.kind_no, A.remark "
        "from peri_asord_detl A, asord_marc B where A.publ_code=%1 and A.publ_year_month=%2 "
        "and A.asord_no=%3 and A.asord_marc_rec_no=B.asord_marc_rec_no order by A.asord_no")
        .arg(LIB_SqlStr(publCode), LIB_SqlStr(yearMonth), LIB_SqlStr(asordNo));
}

} // namespace

// noAndMarc already holds one bar, so five arguments give six parts: A, 2024, 12|77, B and 202401
// become A|2024|12|77|B|202401. blnIsStoredOrdKey wants exactly four, so intWriteOrdItem inserts
// such an item as a new line.
QString strAsordItemKey(const QString &docPublCode, const QString &docOrdYear, const QString &noAndMarc,
    const QString &entryPublCode, const QString &entryYearMonth)
{
    return QStringList { docPublCode, docOrdYear, noAndMarc, entryPublCode, entryYearMonth }.join(u'|');
}

bool frmOrdList::InsertAsordData(const QString &PublCode, const QString &OrdYear, const QString &AsordNo)
{
    return intInsertAsordData(PublCode, OrdYear, AsordNo) == 0;
}

// The parameters select the catalogue entry, while PublCode() and OrdYear() give the document the
// item joins. Returns 0 even when no entry matches, and -1 after a reported failure; rows appended
// by earlier passes then stay.
int frmOrdList::intInsertAsordData(const QString &publCode, const QString &ordYear, const QString &asordNo)
{
    QString sql = asordEntrySql(publCode, ordYear, asordNo);
    DbResult rows;
    if (LIB_DB_SelectEx(sql, rows) != 0) {
        LIB_ShowError();
        return -1;
    }
    for (int r = 0; r < rows.rowCount; ++r) {
        OrdItem item;
        blnInitNewItem(item);
        auto text = [&](AsordCol c) { return rows.text(c, r); };
        auto set = [&](const char *key, const QString &shown, const QString &value) {
            udtSetValueItem(item.Props, shown, value, QString(), QString::fromLatin1(key));
        };
        auto same = [&](const char *key, AsordCol c) { set(key, text(c), text(c)); };
        const QString key
            = strAsordItemKey(PublCode(), OrdYear(), text(acNoAndMarc), text(acPublCode), text(acYearMonth));
        // The record first: an entry whose record cannot be read is not taken in.
        MarcRecord rec = GetAsordMarcRecord(text(acMarcNo));
        // GetAsordMarcRecord hands back a record, not a status, so a failed read shows only in the
        // pending error.
        if (LIB_ErrorPending()) {
            LIB_ShowError();
            return -1;
        }
        set("NewPic", QStringLiteral("新订刊"), QStringLiteral("0"));
        set("NewFlag", QStringLiteral("新订刊"), QStringLiteral("0"));
        set("Pub", PublName(), PublCode());
        set("OrdYear", OrdYear(), OrdYear());
        same("AsordNo", acAsordNo);
        same("Title", acTitle);
        same("ISSN", acIssn);
        same("Publish", acPublisher);
        same("PubYear", acPubYear);
        set("Country", strGetCountryName(text(acCountry)), text(acCountry));
        set("Language", strGetLangName(text(acLang)), text(acLang));
        set("Valid", QStringLiteral("U"), QStringLiteral("U"));
        same("MarcNo", acMarcNo);
        set("Key", key, key);
        same("Price", acPrice);
        same("TotalPrice", acYearPrice);
        same("ForePrice", acForePrice);
        same("ForeTotalPrice", acForeTotal);
        // An empty code leaves the property as blnInitNewItem left it; if that is blank,
        // strOrdItemProblems asks for a carrier before the item can pass its check.
        if (!text(acCarrier).isEmpty())
            set("Carrier", strGetCarrierName(text(acCarrier)), text(acCarrier));
        if (!text(acFreq).isEmpty())
            set("PublFreq", strGetFreqName(text(acFreq)), text(acFreq));
        // an item taken in always gets the first currency of the list, not the entry's own
        if (!text(acMoney).isEmpty() && g_varMoneyType.rowCount > 0)
            set("MoneyType", g_varMoneyType.text(1, 0), g_varMoneyType.text(0, 0));
        same("KindNo", acKindNo);
        same("Remark", acRemark);
        // The same key goes into the Key property, the item and the m_udtOrdItems entry, so the
        // three agree.
        item.Key = key;
        item.ItemState = 3;
        item.MarcChanged = true;
        item.NeedRepeatCheck = true;
        // Keeps blnWritesOrdItemInPlace false, so the item stays out of the batched in-place
        // writes.
        item.FromAsord = true;
        item.InUse = true;
        item.Marc = std::move(rec);
        subAppendItemRow(item);
        udtAddRecF(m_udtOrdItems, item, key);
    }
    return 0;
}
