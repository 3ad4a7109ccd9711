#pragma once
// What the subscriber pane does to subscriber lines, without the pane: the check of one
// line before another is added, the edits carried into every item copy by the line's key,
// fund amounts from a yearly price, and the fund sources a location may pay from.

#include "foundation/OrderRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

// The key of a subscriber line that has no location yet.
inline const QString kNewSubLineKey = QStringLiteral("tempsubitem");

// The problems of one subscriber line, in the order they are checked, each without its
// leading mark: no location, no fund line, check-in without a place, check-in copies that
// the places do not add up to. Empty when the line is complete.
QStringList strSubLineProblems(const SubOrdLine &line);
// The message that names the problems: "操作不能继续：" and one problem a line; empty for none.
QString strSubLineCheckText(const QStringList &problems);

// True when an in-use item has an in-use subscriber line of this location other than the
// one of key editingKey.
bool blnLocationUsed(const RecArray<OrdItem> &items, const QString &location, const QString &editingKey);

// Runs edit on the in-use subscriber line of this key of every in-use item; items without
// that line are passed over.
void subForSubLine(
    RecArray<OrdItem> &items, const QString &lineKey, const std::function<void(SubOrdLine &)> &edit);
// Adds the line to every in-use item (its first free slot, else a new last one).
void subAddSubLineTo(RecArray<OrdItem> &items, const SubOrdLine &line);
// Puts the line in place of the last subscriber line of every in-use item.
void subReplaceLastSubLine(RecArray<OrdItem> &items, const SubOrdLine &line);
// Removes the line of this key from every in-use item, closing the gap.
void subDeleteSubLineFrom(RecArray<OrdItem> &items, const QString &lineKey);
// Empties the subscriber lines of every item, in use or not.
void subClearSubLinesOf(RecArray<OrdItem> &items);

// Sets the text and value of a property the line has; a missing property is left missing.
void subSetLineProp(SubOrdLine &line, const QString &propKey, const QString &text, const QString &value);
int intInUseFundQty(const SubOrdLine &line);
int intInUseDistQty(const SubOrdLine &line);
// Every fund line of every in-use line gets price × its copies.
void subApplyPrice(RecArray<SubOrdLine> &lines, double price);

// Adds a running copies total one cell at a time, rounding after each addition.
int intAddCopies(int sum, const QString &cellText);

// The codes of the fund sources in use of a location's sub-accounts, in the engine's order;
// 0, or -1 with the error pending and codes as they were.
[[nodiscard]] int intFundSourcesOf(const QString &location, QStringList &codes);
