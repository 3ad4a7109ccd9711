#pragma once
// Saving the check-in parameters of an order line for one subscriber: the order item's
// check-in columns, the subscriber's settings row, the line's expected issues created (or,
// when the line has some, their attachment and claim dates refreshed) and the log row, in
// one transaction. The parameters dialog's OK runs it with the values it shows; the year's
// automatic generation runs it with the loaded values and a few of its own, without a
// dialog. No widget here.

#include "checkin/CheckInData.h"
#include "checkin/IssuePrediction.h"

#include <QDate>
#include <QList>
#include <QString>

// Volume and issue numbers in Roman numerals: the option of the last saved parameters,
// set once their save has committed; the batch of issues numbers with it.
extern bool g_blnRomanNo;

// What the parameters of one order line and subscriber hold, as the dialog shows them:
// boxes as typed, date pickers as dates, check boxes as their states.
struct CheckParamsInput
{
    // the line and subscriber, and what was loaded with them
    ChkLineKey Line;
    QString Location;
    QString PublFreq;
    int SubPeriQty = 0;
    bool CfgExists = false; // the settings row was found: it is updated, else inserted
    QString CarrierCode; // of the order item, copied onto generated issues
    QString MarcRecNo; // of the order item, for the log row

    // the order item's columns
    QString FstReceDate; // expected-arrival days
    QString QtyOfYear;
    QDate ChkBgnDate;
    QString DaysOfItems;
    QString Attachment;
    QString QtyOfVol;
    bool AslackYsno = true;
    QString DaysOfAslack, AslackSecond, AslackThird;
    QString BindItemQty;
    QString BookSizeCode; // empty when no book size is chosen
    bool Roman = false;

    // the subscriber's settings row
    QDate BeginDate, EndDate;
    bool AutoUpdateLoca = true;
    QString BegVol, BegIssue, BegTotalIssue;
    bool BindYsno = true;
    QString BindCopyQty, PresCopyQty, ExchCopyQty, IssueKeepQty;
    QString Color, Frame;
    bool IssueContinue = false;
    QString VolBegIssue;
};

// The fields the frequency code (lower case, compared as text) leaves to the worker: the
// calendar codes up to "o" have no interval fields, "u" and "y" no dating field at all, "z"
// no order period and no expected-arrival days.
struct CheckParamsEnabling
{
    bool BeginDate = true, EndDate = true, ArrivalDays = true;
    bool QtyOfYear = true, ChkBgnDate = true, DaysOfItems = true;
};
CheckParamsEnabling udtCheckParamsEnabling(const QString &publFreq);
// The expected-arrival days can be typed for this frequency code: the check of them
// applies only then.
bool blnArrivalDaysEditable(const QString &publFreq);

// The figures the checks and the generation work with: the number each box begins with,
// rounded half to even, within the width of its stored count.
struct CheckParamsFigures
{
    int ArrivalDays = 0, DaysOfItems = 0, QtyOfVol = 0, DaysOfAslack = 0, QtyOfYear = 0;
    int BegVol = 0, BegIssue = 0, VolBegIssue = 0, BegTotalIssue = 0;
};
// False with a run-time error pending (overflow, naming the field) when a figure leaves
// its width.
[[nodiscard]] bool blnCheckParamsFigures(const CheckParamsInput &in, CheckParamsFigures &out);

// The message that refuses the input (the first check that fails, as strConfigRefusal
// words it); empty when it may be saved, and also when a figure is out of its width, which
// the save then reports. The bound, given and exchanged copies are added as they are
// stored, whole numbers, so that the stored copies always add up to the subscriber's.
QString strCheckParamsRefusal(const CheckParamsInput &in);

// What a save wrote.
struct CheckParamsSaved
{
    bool SettingsInserted = false; // the settings row was inserted rather than updated
    int IssuesInserted = 0; // expected issues generated
    int IssuesRefreshed = 0; // existing issues whose attachment and claim date were rewritten
};

// Saves the parameters in one transaction: the order item (ord_flag '2'), the settings
// row (finish_flag '1'), the line's expected issues generated when it has none, else
// refreshed, and the "50022" log row; g_blnRomanNo takes the Roman-numeral option after the
// commit. The input is expected to have passed strCheckParamsRefusal. On any failure
// (a figure out of its width, a statement, a date that cannot be worked out, the commit)
// the database and g_blnRomanNo stay as they were, the failure is reported through
// LIB_ShowError and the result is false.
[[nodiscard]] bool blnSaveCheckParams(const CheckParamsInput &in, CheckParamsSaved &saved);

// The same for the parameters of many lines and subscribers at once (a year generated for
// every line), in one transaction: the order items and settings rows written, the lines'
// issues counted, every new issue's number drawn as one block and the issues of all lines
// written together, a log row a line; an entry whose line already had issues, or got them
// from an earlier entry, refreshes them instead. Its statements grow by one per 500 lines
// (and per block of new issues), not by a statement a line; on PostgreSQL the order items and
// the settings rows are one statement each, whatever their number; entries of existing issues are
// refreshed an issue a statement. saved gets an entry per line, in order; g_blnRomanNo takes
// the last line's option. All or nothing, reported as blnSaveCheckParams reports.
[[nodiscard]] bool blnSaveCheckParamsRun(
    const QList<CheckParamsInput> &lines, QList<CheckParamsSaved> &saved);
