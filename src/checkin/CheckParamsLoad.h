#pragma once
// Loading the check-in parameters of an order line for one subscriber, as the parameters
// dialog shows them: the lists of its combo boxes, the stored values with their defaults,
// which fields the frequency code leaves to the worker. No widget here.

#include "checkin/CheckParamsSave.h"

#include <QStringList>

// The entries the dialog's lists offer: attachments of all order items (an empty one
// included), the active book sizes (code, name) by code, colours and binding styles of all
// settings rows.
struct CheckParamsLists
{
    DbResult Attachments;
    DbResult BookSizes;
    QStringList Colors, Frames;
};

// What loading gives the dialog besides the values: the entries to choose (-1 none) and
// whether the start volume's first issue is unknown ("不详").
struct CheckParamsLoaded
{
    CheckParamsInput Values;
    int AttachmentIndex = -1;
    int BookSizeIndex = -1;
    bool VolBegUnknown = false;
};

// Loads the lists, the order item and the settings row of the subscriber in the order the
// dialog fills them; out.Values carries the line, location, frequency and copies given.
// 0, or -1 with the error pending (a failed select, a stored date that is not a date):
// what was loaded before the failure is in lists and out, the rest at its initial state.
[[nodiscard]] int intLoadCheckParams(const ChkLineKey &line, const QString &location, const QString &publFreq,
    int subPeriQty, CheckParamsLists &lists, CheckParamsLoaded &out);
