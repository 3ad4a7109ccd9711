#pragma once
// Reading and editing a MarcRecord field by field and subfield by subfield.
//
// Reads are driven by two program-wide cursors shared by every record: a walk
// resets them first and runs to its end before another walk starts.
// Field designations: TTT (a whole field), TTTc (subfield c of TTT; a control field whole),
// TTT1EEEc (subfield c of field EEE embedded in linking field TTT), and lists of
// them separated by commas.

#include "marc/MarcRecord.h"

#include <QString>

extern int g_intFieldPos; // directory index (from 0) where the next field lookup starts
extern int g_intSubfieldPos; // position (from 1) in the field text without indicators

QString strResetMarcPos();
QString strGetField(const MarcRecord &rec, const QString &tag);
QString strGetFieldNext(const MarcRecord &rec, const QString &tag);
QString strGetSubfieldOfField(const QString &field, const QString &code);
QString strGetNextSubfieldOfField(const QString &field, const QString &code);
QString strGetSubfieldValue(const MarcRecord &rec, const QString &spec);
QString strGetNextSubfield(const MarcRecord &rec, const QString &spec);
QString strFieldToText(const QString &field);
QString strGetFirstValue(const MarcRecord &rec, const QString &specList);
QString strGetAllValues(const MarcRecord &rec, const QString &specList);
QString strGetSubfieldAll(const MarcRecord &rec, const QString &spec);

// 0; -1 and the record unchanged when it would grow beyond 99999 bytes.
int intAddField(MarcRecord &rec, const MarcField &field);
// 0; -1 and the record unchanged for an index outside the directory or a record
// that would grow beyond 99999 bytes.
int intReplaceField(MarcRecord &rec, int index, const MarcField &field);
int intSetSubfield(MarcRecord &rec, const QString &spec, const QString &value);
int intDeleteField(MarcRecord &rec, const QString &tag);
// Every field of the tag taken away and one field with the data added in their place:
// 0, or -1 when the record would grow beyond 99999 bytes.
int intSetOnlyField(MarcRecord &rec, const QString &tag, const QString &data);
// 0; -1 and the record unchanged for an index outside the directory.
int intDeleteFieldAt(MarcRecord &rec, int index);
int intSortFields(MarcRecord &rec);
int intMove001First(MarcRecord &rec);
