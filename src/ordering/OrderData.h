#pragma once
// What the order workspace reads from the database, as plain functions: the order
// catalogues behind the order-catalogue tree, the items of one order catalogue as the
// order list shows them, and the entries of one subscription catalogue. Each returns 0,
// or -1 with the error left pending for the caller to report.

#include "foundation/LibDb.h"

#include <QString>

// publ_code, peri_ord_year, peri_ord_date, peri_ord_flag of the catalogues not retired,
// by year batch.
int intLoadOrdCatalogues(DbResult &catalogues);

// The order list's item rows of one catalogue, by subscription number: new_ord_flag,
// publ_code, peri_ord_year, asord_no, peri_type, ord_flag, the record's title, ISSN,
// publisher and year, country_code, lang_code, end_ord_flag, an empty column,
// marc_rec_no, new_ord_flag again, fmt_asord_no and the row key.
QString LIB_OrdCataItemsSql(const QString &publCode, const QString &yearBatch);
int intSelectOrdCataItems(const QString &publCode, const QString &yearBatch, DbResult &rows);
// The select list of those rows, over m_peri_ord_detl A and marc B.
QString LIB_OrdItemColumns();

// The eleven grid columns of a subscription catalogue's entries, by subscription number:
// publ_code, publ_year_month, asord_no, title, ISSN, publisher, year, country_code,
// lang_code, the record number and the entry key.
int intSelectAsordCataItems(const QString &publCode, const QString &yearBatch, DbResult &rows);
// The select list of those rows, over peri_asord_detl D and asord_marc M.
QString LIB_AsordItemColumns();

// The entry rows' distributor, country and language codes (columns 0, 7 and 8) by their names.
void subTransAsordNames(DbResult &rows);

// The row key of an order item: supplier, year batch, subscription number and record
// number joined by "|".
QString strOrdRowKey(
    const QString &publCode, const QString &yearBatch, const QString &asordNo, const QString &marcNo);
