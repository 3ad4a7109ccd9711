#pragma once
// The merge of duplicate library records as plain functions: the list of the serial
// records, the checks a merge passes before anything is written, the server calls of one
// merge and the rows of the record view.

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Result columns of the list statement.
enum MarcSameCol {
    kSameRecNo = 0,
    kSameUseFlag,
    kSameMarcType,
    kSameDocTypeName,
    kSameTitle,
    kSameIssn,
    kSamePublisher,
    kSamePubYear,
    kSameCallNo,
    kSameLang,
    kSameCountry,
    kSameDocTypeCode,
};

// The library records of one document type, or with docTypeCode empty of every document
// type marked as serial (doc_type_prop "1"), ordered by ISSN and title.
QString strMarcSameListSql(const QString &docTypeCode);

// One record taking part in a merge, by its codes.
struct MergeRecord
{
    QString recNo, marcType, docType;
};

// Why the selection cannot be merged into the main record, as the message shown; empty when
// it can. The types are compared by code, every record's MARC type before its document type.
QString strMergeRefusal(const QVector<MergeRecord> &selected, const QString &mainRecNo);

// Merges each selected record other than the main record into it and deletes it, in
// selection order, inside the caller's transaction. 0, or -1 with the server's error pending
// at the first failing call.
[[nodiscard]] int intUniteRecords(const QVector<MergeRecord> &selected, const QString &mainRecNo);

// One row of the record view: field name, tag, indicators, data.
struct MarcViewRow
{
    QString name, tag, indicators, data;
};
// The leader, then one row per field in directory order; a tag below "009" keeps its whole
// text in the data column; the subfield delimiter shown as `delimiter`.
QVector<MarcViewRow> marcViewRows(const MarcRecord &rec, QChar delimiter);
