#pragma once
// The searches of the order workspace's search bar as plain functions: the index key of
// the text, the caption of the result document, and the statements of the order search
// (into "订购检索结果") and of the subscription-catalogue search (into "征订检索结果").

#include <QString>

// The index-group code of the search path at a position of the search bar; empty out of range.
QString strOrdSearchGroup(int path);

// The key of a search: distributor code or "None", year or "<不定>", search-path position,
// text. 0 with the key ("" to search by distributor and year alone); -1 with "EQK001" shown
// when nothing is chosen or typed, or "EBM003" when the text is stopwords only.
int intOrdSearchKey(
    const QString &publCode, const QString &year, int path, const QString &text, QString &key);

// The caption of a result document: "(" key ")" in front of the word, or the word alone.
QString strOrdSearchCaption(const QString &key, const QString &word);

// The order items found, in the columns of an order catalogue's items (LIB_OrdItemColumns),
// by distributor, year batch and subscription number. Group "99" compares the subscription
// number with the key exactly; any other group finds the items whose record has an index key
// of that group beginning with the key, "%" and "_" matching only themselves.
QString LIB_OrdSearchSql(
    const QString &publCode, const QString &year, const QString &group, const QString &key);
// The subscription-catalogue entries found, in the columns of a catalogue's entries
// (LIB_AsordItemColumns), by the same rules over the catalogue records' index.
QString LIB_AsordSearchSql(
    const QString &publCode, const QString &year, const QString &group, const QString &key);
