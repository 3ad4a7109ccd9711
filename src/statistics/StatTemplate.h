#pragma once
// Class templates: named rows, each owning range texts per classification scheme, that place a
// class number into a row of a statistics table. The loaded template (stored, or the custom
// one typed into frmTmpSetTemplate) lives in three shared variables; intGetTemplateRow places
// a class number; the checks and the building of the custom template take plain rows.

#include "foundation/LibDb.h"

#include <QList>
#include <QString>
#include <QStringList>

extern QString g_strStatType; // code of the loaded stored template; empty for the custom one
extern DbResult g_varStatTypeDetl; // sub_stat_code, sub_stat_name: the template rows in order
extern DbResult g_varStatClsComp; // sub_stat_code, cls_id, comp_cls: the ranges in trial order
extern bool g_blnTemplOK; // the custom-template dialog was confirmed

// The template row (1..) that the first accepting range of scheme clsId gives to the class
// number, -1 when none accepts or the accepting range's row is not among the loaded rows.
int intGetTemplateRow(const QString &clsId, const QString &classNo);

// The loaded ranges cut into their items once, for placing many class numbers as
// intGetTemplateRow places one.
class TemplateMatcher
{
public:
    // of the template loaded now
    TemplateMatcher();
    int rowOf(const QString &clsId, const QString &classNo) const;

private:
    struct Range
    {
        QString clsId;
        QStringList items;
        int row = -1; // the template row of its code, -1 when no loaded row has it
    };
    QList<Range> m_ranges;
};
// Whether one item of a range text (cut at ",") accepts the class number.
bool LIB_RangeItemAccepts(const QString &item, const QString &classNo);
// Whether a class-number text of the dialog is well formed: no leading, trailing or doubled
// comma, and no item that begins or ends with "~" or holds a second "~".
bool LIB_RangeTextValid(const QString &text);

// One row of the custom-template dialog as typed.
struct TemplateGridRow
{
    QString name;
    QString scheme; // the scheme's name
    QString range;
};
// The custom template into the shared variables: one template row per distinct name in the
// order names first appear, coded "01", "02", …; one range per grid row, its scheme turned
// into a cls_id by name (empty when no scheme has it). g_strStatType becomes empty.
void LIB_LoadCustomTemplate(const QList<TemplateGridRow> &rows);

// The loaded template's rows as the list by call number shows them: for row j (from 0) its
// name and its range texts joined by ";" (a text replaces a collected one that is blank).
struct TemplateRowText
{
    QString name;
    QString ranges;
};
QList<TemplateRowText> LIB_TemplateRowTexts();
