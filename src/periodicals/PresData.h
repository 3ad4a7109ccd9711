#pragma once
// What the gift and exchange windows do with the database, as plain functions: the partner
// units (listed, looked for, saved, deleted), the units of the tree, a unit's received items
// by dealt state, the search over the received items, and a received item saved or deleted
// with its workload row. No widget here.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

// --- partner units -------------------------------------------------------------------------

// The columns of a partner unit, in the order of the window's fields and of the procedures'
// arguments.
enum PresUnitField {
    kPuCode = 0,
    kPuName = 1,
    kPuCountry = 2,
    kPuInoutFlag = 15,
    kPuRemark = 16,
    kPuFieldCount = 17,
};

// Every partner unit with its 17 columns, by unit_code. 0, or non-zero with the error pending.
[[nodiscard]] int intLoadPresUnits(DbResult &units);
// Whether a unit of exactly that code is stored. 0, or non-zero with the error pending.
[[nodiscard]] int intPresUnitExists(const QString &code, bool &exists);
// The unit stored anew (isNew) or rewritten by its code, its 17 values as typed, an empty one
// kept as one blank; one transaction. 0, or non-zero with the error pending and nothing
// written.
[[nodiscard]] int intSavePresUnit(bool isNew, const QStringList &values);
// The unit deleted; refused by the server while received items name it. 0, or non-zero with
// the error pending and nothing deleted.
[[nodiscard]] int intDeletePresUnit(const QString &code);

// unit_code, unit_name, inout_flag of every unit, by unit_code.
[[nodiscard]] int intLoadPresTreeUnits(DbResult &units);
// Which kind nodes a unit stands under: an exchange-only unit ("1") not under the gifts, a
// gift-only one ("0") not under the exchanges, one of both kinds under both.
bool blnUnitGivesGifts(const QString &inoutFlag);
bool blnUnitExchanges(const QString &inoutFlag);

// --- received items ------------------------------------------------------------------------

inline constexpr int kPresAllItems = 999;
inline const QString kPresGift = QStringLiteral("0");
inline const QString kPresExchange = QStringLiteral("2");

// Columns of a received-item result (from 0): the grid's 17 columns in their order (the unit
// name in place of the unit code), then the item's unit code.
enum PresItemField {
    kPiTransFlag = 0,
    kPiKind,
    kPiUnitName,
    kPiDocId,
    kPiTitle,
    kPiIssn,
    kPiAuthor,
    kPiPublYear,
    kPiCountry,
    kPiLang,
    kPiMoney,
    kPiUnitPrice,
    kPiVolPeri,
    kPiVolQty,
    kPiRemark,
    kPiCreateDate,
    kPiWorker,
    kPiUnitCode,
};

// The serials items of the unit and kind, undealt (0), dealt (1) or all (kPresAllItems), by
// doc_id: one statement. 0, or non-zero with the error pending.
[[nodiscard]] int intListPresItems(const QString &unitCode, const QString &kind, int iType, DbResult &rows);

// The search: a text matched as the beginning of the title (condition "1") or of the ISSN
// ("2"), any other condition no text filter; a kind and a unit code, each empty for any.
struct PresSearchArgs
{
    QString text; // trimmed
    QString condition;
    QString kind;
    QString unitCode;
};
// Empty text and neither kind nor unit: "EQK001", and nothing is searched.
QString strPresSearchRefusal(const PresSearchArgs &args);
[[nodiscard]] int intSearchPresItems(const PresSearchArgs &args, DbResult &rows);

// A received item as the editor holds it; copies and unit price as typed.
struct PresItem
{
    QString docId, oldDocId, unitCode, kind;
    QString title, author, issn, publYear, volPeri, remark;
    QString volQty, unitPrice;
    QString moneyCode, countryCode, langCode;
};

// The refusal of typed copies or unit price: copies a whole number from 0 of at most six
// digits, the price a number of at most two decimals, either empty. Empty when both read;
// else the message, and which field (1 copies, 2 unit price).
QString strPresNumbersRefusal(const QString &volQty, const QString &unitPrice, int &field);

// The item stored anew (isNew: copies and price 0 when blank, trans_flag "0") or rewritten by
// its old number (blank copies and price and the kind left as stored, an empty text kept as
// one blank), with the workload row "503" in the same transaction. 0, or non-zero with the
// error pending and the database as it was.
[[nodiscard]] int intSavePresItem(
    const PresItem &item, bool isNew, const QString &serverDate, const QString &worker);
// The item deleted. 0, or non-zero with the error pending and nothing deleted.
[[nodiscard]] int intDeletePresItem(const QString &docId);
