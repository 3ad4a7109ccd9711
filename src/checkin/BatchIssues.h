#pragma once
// A batch of further expected issues for an order line: checked, dated at a fixed interval,
// numbered as the prediction numbers, and placed by expected date, as one block or
// interleaved among the existing issues; saved in one transaction with issue numbers drawn
// from the shared counter.

#include "checkin/CheckInData.h"
#include "checkin/IssuePrediction.h"

#include <QDate>
#include <QList>
#include <QString>

// How the new issues are placed: by expected date, as one block at a position, or with
// 1 to 9 existing issues between consecutive new ones from a position on.
enum ChkPlacement { kPlaceByDate = -1, kPlaceBlock = 0 };

struct ChkBatchInput
{
    int Count = 0; // C
    QDate FirstDate; // D0
    int DaysOfItems = 0; // J
    ChkNumbering Numbering; // V, I, F, T, P, continuous, Roman
    int DaysOfAslack = 0; // K
    QString CarrierCode;
    QString Attachment;
    QString PeriType = QStringLiteral("0");
    int Placement = kPlaceByDate; // kPlaceByDate, kPlaceBlock or the gap N (1..9)
    int Position = 1; // k: the first new issue goes in front of existing issue k (1..n+1)
};

// The first failing check's message, empty when the batch may be saved.
QString strBatchRefusal(const ChkBatchInput &in);

// The list positions of the new issues j = 0..C-1 among n existing ones (by date: n+1+j).
QList<int> lstBatchPositions(const ChkBatchInput &in, int existing);

// The new issues dated, numbered and placed; empty when one cannot be dated or numbered.
std::optional<QList<ChkExpectedIssue>> lstBatchIssues(const ChkBatchInput &in, int existing);

// Where the batch begins among the issues the line has now (highest, its present highest
// position) when the dialog showed `shown` of them: the last entry of the list (after every
// issue shown) is after every issue there is now, a chosen issue's position k stays k up to
// the present end.
int intBatchPosition(const ChkBatchInput &in, int shown, int highest);

// Where the log rows of the batch point: the order line's record and the subscriber.
struct ChkBatchLog
{
    QString Location;
    QString MarcRecNo;
};

// Saves the batch: the order item's interval, issues-per-volume and claim days; the line's
// positions locked and the batch placed among the issues there are now (existing: those
// the dialog showed); room made among them; the new rows with numbers from the counter, a
// "50025" log row each (volume and issue in decimal digits); the line renumbered by
// expected date when so placed (empty dates last). One transaction: 0, or -1 with
// everything rolled back and the error pending. A count below 1 is refused (run-time
// error) before anything is written.
[[nodiscard]] int intSaveBatch(
    const ChkLineKey &line, const ChkBatchLog &log, const ChkBatchInput &in, int existing);

// Inside the caller's transaction: peri_no 1..n of the line by expected date (empty dates
// last), then by the present peri_no; only changed rows are written.
[[nodiscard]] int intResortPeriNo(const ChkLineKey &line);

// What the batch dialog loads: the distinct attachments of every order item; the line's
// issues (peri_no, cover_vol, cover_issue) by peri_no; the order item's days_of_items,
// qty_of_vol, days_of_aslack, carrier_code, attachment, code1. Each 0, or -1 with the error
// pending.
[[nodiscard]] int intLoadBatchAttachments(DbResult &rows);
[[nodiscard]] int intLoadBatchIssues(const ChkLineKey &line, DbResult &rows);
[[nodiscard]] int intLoadBatchOrderItem(const ChkLineKey &line, DbResult &rows);
