#pragma once
// Cutting a fixed field's text into groups and positions by the lengths of its
// definition, and putting it back. Nothing in a text is searched for: the lengths alone
// decide where a group or a position begins.

#include "marc/CataBaseParam.h"

#include <QString>
#include <QStringList>

// The index of the first definition of a kind whose tag is `tag`, or -1.
int LIB_FindFixField(int kind, const QString &tag);

// The number of groups of a definition: two characters of SubField per group.
int LIB_FixGroupCount(const FixFieldDef &def);
// Positions of a group, and the name, length and code list of one of them; out of range
// they read 0, "" and an empty list.
int LIB_FixPosCount(const FixFieldDef &def, int group);
QString LIB_FixPosName(const FixFieldDef &def, int group, int pos);
int LIB_FixPosLen(const FixFieldDef &def, int group, int pos);
const FixCodeList &LIB_FixPosCodes(const FixFieldDef &def, int group, int pos);
// The sum of a group's position lengths.
int LIB_FixGroupLength(const FixFieldDef &def, int group);

// The text cut to `length` characters or filled up with blanks at the right.
QString LIB_FitFixText(const QString &text, int length);

// The groups of a CN MARC field, one after the other in the text: each is its group code
// from SubField followed by the next stretch of the text of the group's length (the two
// characters at the head of the stretch are skipped, whatever they are). The leader is one
// group of the positions of group 0 without a code.
QStringList LIB_CutCNFixText(const FixFieldDef &def, const QString &text, bool leader);
// The text of a MARC 21 field as each material type sees it: all of it from its first
// character, cut or filled up to that type's length.
QStringList LIB_CutUSFixText(const FixFieldDef &def, const QString &text);

// The values of a group's positions, taken in order from `rest` (the group's text after its
// code), each exactly its length.
QStringList LIB_SplitFixPositions(const FixFieldDef &def, int group, const QString &rest);

// A position's value after applying a code: a code at least `maxLength` long replaces the
// value, a shorter one comes in at the right and as many characters drop out at the left.
QString LIB_ApplyFixCode(const QString &value, const QString &code, int maxLength);

// The line of a code in a position's value list.
QString LIB_FixCodeLine(const FixCodeList &codes, int entry);

// Every delimiter (character 31) replaced by the display character `subIdRep`.
QString LIB_FixDisplayDelimiters(const QString &text, int subIdRep);

// The material type that field 008 opens at, from the type of record and bibliographic
// level, and the one that field 007 opens at, from the category letter heading its text.
int LIB_US008MaterialType(const QString &recType);
int LIB_US007MaterialType(const QString &text);
