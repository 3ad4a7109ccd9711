#pragma once
// The expected issues of an order line in the database: the rows of a generated run
// written with issue numbers from the server's counter, and the refresh of an existing run
// when another subscriber's parameters are saved. Both work inside the caller's
// transaction and neither commits nor rolls back.

#include "checkin/CheckInData.h"
#include "checkin/IssuePrediction.h"

#include <functional>
#include <optional>

// Writes the issues as new rows of the line (a statement per block of rows, as
// LIB_DB_InsertManyRows sends them), their numbers drawn as one block; peri_no, dates and
// printed numbers as the run gives them, finish_flag '0' and the issue type (ordinary unless
// said). 0, or the failing status with the database error pending.
[[nodiscard]] int intInsertExpectedIssues(const ChkLineKey &line, const QString &carrierCode,
    const QString &attachment, const QList<ChkExpectedIssue> &issues,
    const QString &periType = QStringLiteral("0"));

// The issues of one line as a run of several lines writes them.
struct ChkLineIssues
{
    ChkLineKey Line;
    QString CarrierCode;
    QString Attachment;
    QList<ChkExpectedIssue> Issues;
    QString PeriType = QStringLiteral("0");
    // Instead of Issues: Count issues that Make gives when the line's rows are written, so
    // that a run of many lines holds only the issues of the block being written, and makes
    // them while the server writes the block before. Make gives nothing, with the error
    // pending, when they cannot be made; the run then stops and writes nothing.
    qsizetype Count = 0;
    std::function<std::optional<QList<ChkExpectedIssue>>()> Make = nullptr;
};

// The same for the issues of every line at once: one block of issue numbers drawn for all of
// them and handed out in the order of the lines, the rows of all lines written by the same
// blocks whatever line they belong to, ordered by the line's key and position (the order of
// the index of a line's issues); on PostgreSQL each block goes out while the next is made
// (LIB_DB_InsertStreamedRows).
[[nodiscard]] int intInsertExpectedIssueRuns(const QList<ChkLineIssues> &lines);

// Every issue of the line gets the attachment and, as its claim date, its expected date
// plus claimDays; nothing else changes. Fails (-1, run-time error set) at the first
// issue without a usable expected date; the caller rolls back.
[[nodiscard]] int intRefreshExpectedIssues(const ChkLineKey &line, const QString &attachment, int claimDays);
