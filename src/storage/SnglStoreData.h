#pragma once
// What the single-issue storage window "单刊典藏" reads: the distribution places of the copies
// and the search of single issues that may still be stored, counted per title and
// subscriber, issue and distribution place. No widget here.

#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Columns of the search grid spdSingles of the single-issue window.
enum SnglStoreColumn {
    kSnglTick = 1,
    kSnglSubscriber,
    kSnglPlace,
    kSnglTitle,
    kSnglIssn,
    kSnglYear,
    kSnglVolume,
    kSnglAvailable,
    kSnglToSend,
    kSnglPrice,
    kSnglKind,
    kSnglPeriId,
    kSnglLoca,
    kSnglDisLoca,
    kSnglMarcNo,
    kSnglCarrier,
    kSnglGetMode,
    kSnglAsordNo,
    kSnglColCount = kSnglAsordNo,
};

// dis_location of every copy, in code order.
[[nodiscard]] int intLoadSnglPlaces(DbResult &places);

struct SnglSearchArgs
{
    QString DisLoca; // empty: any place
    int Option = 0; // position of the search path in cmbNo
    QString Content; // the search text as typed
};

enum class SnglSearchStatus { Found, NoCondition, EmptyKey, NothingFound, Failed };
// The message of a refusal or an empty result; empty for Found and Failed.
QString strSnglSearchMessage(SnglSearchStatus status);
// The key the search sends; empty without a text.
QString strSnglSearchKey(const SnglSearchArgs &args);
// The statement of a search with a text (key not empty).
QString strSnglSearchSql(const SnglSearchArgs &args, const QString &key);
// A place searched without a text: its issue rows in the order of their issue numbers, with
// the keys of their order lines and subscribers; and the check-in settings of the subscribers
// of a bound list of subscription numbers, in the search's order of lines and subscribers,
// with their order lines' titles, prices and codes.
QString strSnglPlaceSql(const QString &place);
QString strSnglLinesSql();
// The volume and issue text of an issue from its volume, "卷", its issue and "期" joined
// ("卷5期" for issue 5 alone):
// without the leading 卷 of a missing volume, the trailing 期 of a missing issue.
QString strSnglVolumeText(const QString &joined);
// The name of an issue kind.
QString strSnglKindName(const QString &periType);
// What a search found, in the order the grid lists it: list row i is row issueRow[i] of the
// issue rows with row lineRow[i] of the order lines (one result holds both for a search with
// a text). The issue rows hold location, dis_location, publ_year, cover_vol, cover_issue, the
// count, peri_type and peri_id in their first columns, the order lines m_title, m_isbn,
// peri_price, marc_rec_no, carrier_code, get_mode_code and asord_no from column lineBase on.
struct SnglFound
{
    DbTexts issues;
    DbTexts lines;
    bool linesInIssues = false;
    int lineBase = 0;
    // The issue rows hold the location as the place search's key, with a "." behind it.
    bool locaAsKey = false;
    std::vector<int> issueRow;
    std::vector<int> lineRow;

    int rows() const { return int(issueRow.size()); }
    const DbTexts &lineTexts() const { return linesInIssues ? issues : lines; }
};

// The cells of one grid column (kSnglSubscriber to kSnglColCount) of what a search found, list
// row by list row: a cell shows what was read, as DbResult gives it, or the text made of it
// (the place names, the volume and issue, the kind). A text is made again only when what it
// is made of differs from the row before. A view lasts until the next call.
class SnglColumnCells
{
public:
    SnglColumnCells(const SnglFound &found, int col);
    QStringView text(int row);

private:
    // The last number written of a column, kept while the rows repeat it.
    struct NumberText
    {
        bool written = false;
        bool null = false;
        double value = 0;
        QString text;
    };
    QStringView read(int col, int row, NumberText &number) const;

    const DbTexts &m_texts;
    const std::vector<int> &m_rows;
    int m_field;
    int m_make;
    bool m_key; // the field is a key read with its "." behind it
    NumberText m_number, m_number2;
    QString m_in, m_in2, m_made;
    bool m_madeOnce = false;
};

// The search; found is filled only when Found.
SnglSearchStatus enmSearchSingles(const SnglSearchArgs &args, SnglFound &found);
