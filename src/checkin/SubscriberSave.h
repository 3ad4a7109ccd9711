#pragma once
// A subscriber of an order line as the subscriber editor reads and saves it: its row, fund
// lines and distribution places, the fund sources of a location, the received copies at a
// place; the checks of the editor's input and the save in one transaction, which moves
// the received copies of a replaced place and corrects the order item's copy total by the
// change of the subscriber's stored copies.

#include "checkin/CheckInData.h"

#include <QVector>

// The subscriber as stored: sub_peri_qty, peri_region, remark (one row or none); its fund
// lines fund_src_code, sub_qty, sub_amt, remark by fund source; its places dist_loca,
// dist_qty, label by place.
struct StoredSubscriber
{
    DbResult Sub, Funds, Places;
};
// 0, or -1 with the error pending; out changed only when every read succeeded.
[[nodiscard]] int intLoadSubscriber(const ChkLineKey &line, const QString &location, StoredSubscriber &out);
// The fund sources of a location, every sub-account whatever its use flag: fund_src_code,
// fund_src_name by code.
[[nodiscard]] int intLoadSubscriberFundSources(const QString &location, DbResult &rows);
// The copies of the order line received for the subscriber at the place.
[[nodiscard]] int intReceivedAtPlace(
    const ChkLineKey &line, const QString &location, const QString &place, int &count);

// One fund line and one place line as typed (numbers as their texts).
struct SubFundEdit
{
    QString FundSrc; // empty: none chosen
    QString Qty, Amount, Remark;
};
struct SubPlaceEdit
{
    QString Place; // empty: none chosen
    QString Qty, Label;
};
// A stored place whose received copies follow its row to another place.
struct SubPlaceMove
{
    QString From, To;
};

struct SubscriberEdit
{
    bool IsNew = true;
    ChkLineKey Line;
    QString Location; // empty: none chosen (new subscriber)
    QString Region, Remark;
    QVector<SubFundEdit> Funds;
    bool PlacesEnabled = true;
    int PlaceRows = 0; // place rows but the entry row, hidden ones included
    QVector<SubPlaceEdit> Places; // the rows shown
    QVector<SubPlaceMove> Moves;
    QStringList StoredPlaces; // the places read when the editor opened
};

// The first refusal of the input before any statement, as the message shown; empty when
// it passes. Cf and Cd are the copies of the fund lines and of the place lines.
QString strCheckSubscriberEdit(const SubscriberEdit &e);
// The subscriber's new copies: the place lines' copies, or the fund lines' when the
// subscriber has no places.
int intSubscriberCopies(const SubscriberEdit &e);

// How a save ended: saved, refused with a message (nothing written) or failed with the
// database error pending (rolled back).
enum class SubSaveStatus { Saved, Refused, Failed };
struct SubSaveResult
{
    SubSaveStatus Status = SubSaveStatus::Failed;
    QString Message; // Refused
    int Change = 0; // Saved: the change of peri_ord_qty
};
// Saves the subscriber in one transaction: a new one refused when it exists already, a
// changed one's stored copies read and its row locked, places given up checked for
// received copies again, the lines written afresh, the received copies of replaced places
// moved, peri_ord_qty corrected by the change of copies.
SubSaveResult udtSaveSubscriber(const SubscriberEdit &e);
