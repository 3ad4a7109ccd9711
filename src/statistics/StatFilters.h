#pragma once
// What every yearly statistics window narrows by: the order year, the distributor, the
// document type and the language. The statistics publisher list with its look-ups, the
// loader of a stored class template, and the conditions a choice adds to a query. No widget
// here: the lists are filled by StatFilterBoxes.h.

#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"
#include "foundation/TextHelpers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>

// The distributors of the serials side, in their list order: publ_code, publ_name, publ_flag,
// publ_address, publ_postcode, publ_tele, publ_fax, publ_ftp, publ_email, publ_acct_bank,
// contact, publ_acct_no, url. Replaced each time a statistics window fills its list.
extern DbResult g_varStatPubl;

// "-1" reloads g_varStatPubl (and the order side's publisher list, from the same rows); any
// other selector loads nothing and gives 0. -1 on a failed select, its error left pending
// and the list as it was.
[[nodiscard]] int intLoadPublList(const QString &selector);

// First row whose key equals the argument exactly; the argument itself when none does.
QString strGetTJPublName(const QString &publCode);
QString strGetTJPublCode(const QString &publName);
QString strGetTJFreqName(const QVariant &publFreq);

// Loads the rows in use and every class range of a stored template into g_varStatTypeDetl and
// g_varStatClsComp (StatTemplate.h), both ordered by the trimmed length of sub_stat_code,
// then by the code. 0, or -1 after reporting the first failed select (the arrays are then
// incomplete).
[[nodiscard]] int intLoadStatTypeDetl(const QString &statType);

// The fixed entries of the lists.
inline const QString kStatAny = QStringLiteral("<不定>");
inline const QString kStatDocChinese = QStringLiteral(" 中文期刊");
inline const QString kStatDocOther = QStringLiteral(" 其他");
inline const QString kStatLangChinese = QStringLiteral(" 中文");
inline const QString kStatLangWestern = QStringLiteral(" 西文");
inline const QString kStatDocTypeChinese = QStringLiteral("11");
inline const QString kStatLangChi = QStringLiteral("chi");

// The order years of every order catalogue, newest first: one column "year".
QString LIB_StatYearListSql();
// The extra entries of the document-type list: the serial types (doc_type_prop "1") other
// than "11", of g_varDocType in its order; and of the language list: every language of
// g_varLanguage but Chinese (compared in upper case). codes gets their codes, names their
// list texts (three blanks and the name).
void LIB_StatExtraDocTypes(QStringList &codes, QStringList &names);
void LIB_StatExtraLanguages(QStringList &codes, QStringList &names);

// The names of codes (subscribers, distributors, frequencies) for a whole list: each code
// looked up once.
class StatNameMemo
{
public:
    using LookUp = QString (*)(const QString &code);
    explicit StatNameMemo(LookUp lookUp)
        : m_lookUp(lookUp)
    {
    }
    const QString &of(const QString &code)
    {
        auto it = m_names.constFind(code);
        if (it == m_names.constEnd())
            it = m_names.insert(code, m_lookUp(code));
        return it.value();
    }

    // The same by a view of the code, without a QString a call: the view of the name stays
    // valid while the memo lives.
    QStringView viewOf(QStringView code)
    {
        m_key.setUnicode(code.data(), code.size());
        auto it = m_names.constFind(m_key);
        if (it == m_names.constEnd())
            it = m_names.insert(m_key, m_lookUp(m_key));
        return it.value();
    }

private:
    LookUp m_lookUp;
    QHash<QString, QString> m_names;
    QString m_key;
};

// A number of a list read into DbTexts: a number column's number, a text column's text read as
// one (0 when it is none).
double LIB_StatNumber(const platform::TextResultColumn &column, int row);

// How a year is matched: first four characters equal to it, or LIKE the year and "%".
enum class StatYearMatch { FirstFour, Like };

// Each condition begins with " AND "; an empty text when the choice does not restrict.
// column: the year column of the key table (a.peri_ord_year); an empty year with Like
// matches every year.
QString LIB_StatYearCondition(const QString &column, const QString &year, StatYearMatch match);
// column: the key table's publ_code; empty code: no condition.
QString LIB_StatPublCondition(const QString &column, const QString &publCode);
// entry: the position chosen in the document-type list (-1 none, 0 "<不定>"); codes: the
// codes of its extra entries from entry 3 on. marc: the alias of the record table.
QString LIB_StatDocTypeCondition(const QString &marc, int entry, const QStringList &codes);
QString LIB_StatLangCondition(const QString &marc, int entry, const QStringList &codes);

// A window's filter choice as plain values.
struct StatChoice
{
    QString year; // four digits; empty: no year list entry
    QString publCode; // empty: every distributor
    int docTypeEntry = 0;
    QStringList docTypeCodes;
    int langEntry = 0;
    QStringList langCodes;
};
