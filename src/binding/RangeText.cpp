/*
 * Walks the issue rows once, in the order given, and joins consecutive issue numbers into runs: a
 * dash inside a run, a comma between runs of one volume, a semicolon between volumes. Words left
 * without a number are then taken out and a long text is cut. The words and their placement come
 * from global options or from the caller. Counting the issues of a merged issue is separate
 * arithmetic that shares none of this.
 */
#include "binding/RangeText.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/OptionVars.h"
#include "foundation/TextHelpers.h"
#include "platform/Codec.h"

namespace {

// The limit counts GBK bytes but the cut counts characters; for ASCII text 37 plus the three dots
// makes exactly 40.
constexpr int kRangeMaxBytes = 40;
constexpr int kRangeCutChars = 37;

// A change between kinds 0 and 9 does not break a run.
bool isMergedChange(const QString &a, const QString &b)
{
    return (a == u'0' && b == u'9') || (a == u'9' && b == u'0');
}

// Without a dash both halves are the whole text: "3-4" gives 3 and 4, but "3" gives 3 twice, which
// closeRun writes as a single issue.
QString beforeDash(const QString &s)
{
    const qsizetype at = s.indexOf(u'-');
    return at < 0 ? s : s.left(at);
}

QString afterDash(const QString &s)
{
    const qsizetype at = s.indexOf(u'-');
    return at < 0 ? s : s.mid(at + 1);
}

// The text as a whole number when it reads as one (blanks around allowed).
bool readsAsNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

QString strGetPeriTypeWord(const QString &periType)
{
    if (periType == QLatin1String("1"))
        return QStringLiteral("增刊");
    if (periType == QLatin1String("2"))
        return QStringLiteral("副刊");
    if (periType == QLatin1String("3"))
        return QStringLiteral("索引刊");
    if (periType == QLatin1String("4"))
        return QStringLiteral("附件");
    return QString();
}

QString strRangeText(const DbResult &rows, const QString &wv, const QString &wn, int position)
{
    const bool before = position == 0;
    QString t, vol, start, last, kind;
    // Issues 1, 2, 3, 5 of volume 7 with words v and n in front give "v7n1-3,5": the jump to 5
    // closes the run 1-3.
    const auto closeRun = [&] {
        if (start != last)
            t += u'-' + last;
    };
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString v = rows.text(kRangeCoverVol, r);
        QString s = rows.text(kRangeCoverIssue, r);
        const QString k = rows.text(kRangePeriType, r);
        if (r == 0) {
            vol = v;
            kind = k;
            if (k == u'9') {
                start = beforeDash(s).trimmed();
                last = afterDash(s).trimmed();
                t = before ? wv + vol + wn + start : vol + wv + start;
            } else {
                start = last = s;
                t = before ? wv + vol + wn + strGetPeriTypeWord(kind) + start
                           : vol + wv + strGetPeriTypeWord(kind) + start;
            }
            continue;
        }
        if (k == u'9')
            s = beforeDash(s);
        if (t.isEmpty()) {
            t = before ? wv + v + wn + strGetPeriTypeWord(k) + s : v + strGetPeriTypeWord(k) + wv + s;
            start = s;
        } else if (v != vol) {
            // The run's end must be written before the issue word that closes the volume.
            closeRun();
            if (!before)
                t += wn;
            t += u';';
            t += before ? wv + v + wn + strGetPeriTypeWord(k) + s : v + wv + strGetPeriTypeWord(k) + s;
            start = s;
        } else if (k != kind && !isMergedChange(k, kind)) {
            closeRun();
            t += u',' + strGetPeriTypeWord(k) + s;
            // A repeated number keeps the run open.
            start = s;
        } else if (LIB_Val(s) - LIB_Val(last) != 1 && s != last) {
            closeRun();
            t += u',' + s;
            start = s;
        }
        // For a later merged row the run goes on from the end issue column, not from the cover
        // text: after 2, a cover of "3-4" ending at 4 lets 5 follow.
        last = k == u'9' ? afterDash(rows.text(kRangeEndIssue, r)).trimmed() : s;
        vol = v;
        kind = k;
    }
    closeRun();
    if (!before)
        t += wn;
    if (before) {
        if (!wv.isEmpty() || !wn.isEmpty()) {
            // A blank volume turns "vn3" into "n3", and a blank issue turns "v7n;" into "v7;".
            t.replace(wv + wn, wn);
            t.replace(wn + u';', QStringLiteral(";"));
        }
        // The closing issue word goes only if it occurs nowhere earlier, as in "v7;v8n".
        if (!wn.isEmpty() && t.indexOf(wn) == t.size() - wn.size())
            t.chop(wn.size());
    } else {
        if (!wv.isEmpty() && t.startsWith(wv))
            t.remove(0, wv.size());
        if (!wv.isEmpty()) {
            t.replace(u';' + wv, QStringLiteral(";"));
            t.replace(wv + wn, wv);
        }
    }
    if (codec::gbkLength(t) > kRangeMaxBytes)
        t = t.left(kRangeCutChars) + QStringLiteral("...");
    return t;
}

namespace {

int placement(bool &ok)
{
    // A failed toInt gives 0, which also means words in front, so ok must be tested.
    return g_strPosition.trimmed().toInt(&ok);
}

} // namespace

bool blnRangePlacementValid()
{
    bool ok = false;
    placement(ok);
    return ok;
}

QString strGetBgnEndVol(const DbResult &rows)
{
    bool ok = false;
    const int position = placement(ok);
    if (!ok) {
        LIB_SetRunError(13, QStringLiteral("类型不匹配"));
        LIB_ShowError();
        return QString();
    }
    return strRangeText(rows, g_strCustomVol, g_strCustomNo, position);
}

int intGetIssueCount(const QString &beginVol, const QString &endVol, const QString &beginIssue,
    const QString &endIssue, int qtyOfVol)
{
    double values[4];
    const QString *texts[4] = { &beginVol, &endVol, &beginIssue, &endIssue };
    for (int i = 0; i < 4; ++i)
        if (!readsAsNumber(*texts[i], values[i]))
            return 1;
    const int bv = LIB_RoundHalfEven(values[0]), ev = LIB_RoundHalfEven(values[1]);
    const int bi = LIB_RoundHalfEven(values[2]), ei = LIB_RoundHalfEven(values[3]);
    // Issue numbers are compared only within one volume, since they may start again in the next.
    if (ev < bv || (ev == bv && ei < bi))
        return 1;
    // Volume 3 issue 11 to volume 4 issue 2, at 12 a volume, gives 12 + 2 - 11 + 1 = 4.
    if (bi != 0 || ei != 0)
        return (ev - bv) * qtyOfVol + ei - bi + 1;
    // With both issue numbers 0 the volumes themselves are counted.
    return ev - bv + 1;
}
