#pragma once
// What the single-issue storage window "单刊典藏" reads: the distribution places of the copies
// and the search of single issues that may still be stored, counted per title and
// subscriber, issue and distribution place. No widget here.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>
#include <QVector>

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
// A place searched without a text: its issue rows in the search's order, and the order lines
// of a bound list of subscription numbers with their titles.
QString strSnglPlaceSql(const QString &place);
QString strSnglLinesSql();
// The volume and issue text of an issue from its volume, "卷", its issue and "期" joined
// ("卷5期" for issue 5 alone):
// without the leading 卷 of a missing volume, the trailing 期 of a missing issue.
QString strSnglVolumeText(const QString &joined);
// The name of an issue kind.
QString strSnglKindName(const QString &periType);
// The search; rows (the cells of grid columns 2 to 18 each) are filled only when Found.
SnglSearchStatus enmSearchSingles(const SnglSearchArgs &args, QVector<QStringList> &rows);
