#pragma once
// The department rows of an order batch turned into orders: new titles with a minimal
// record and an order item, then per subscriber of the assignment and title a subscriber
// line, a fund line and a distribution line per place. Titles are written by blocks, each
// block in one transaction; a block the server refuses goes again a title at a time, each
// in a transaction of its own, so that a refused title leaves the others stored. Refusals go
// to the day's department run log and the run goes on. The department rows with copies are
// read once a run, for all its subscribers.

#include "foundation/LibDb.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

// One subscriber of the assignment: its location, the fund source it pays from, its places.
struct DeptSubscriber
{
    QString location;
    QString fundSrc;
    QStringList places;
};

// The subscriber node key: "P" + location + "|" + fund source.
QString strDeptSubscriberKey(const QString &location, const QString &fundSrc);
// The place node key: "A" + the subscriber's key + the place.
QString strDeptPlaceKey(const QString &subscriberKey, const QString &place);
// The subscriber of a subscriber node's key and its place nodes' keys; false when a key is
// not of its kind.
bool blnDeptSubscriberOfKeys(const QString &subscriberKey, const QStringList &placeKeys, DeptSubscriber &out);

enum class DeptStep {
    Done,
    Ended, // the run must end; the error is pending for the report
};

class DeptConversion
{
public:
    DeptConversion(const QString &publCode, const QString &year);

    // Whether the order batch holds subscriber lines. -1 with the error pending.
    int intHasSubscriberLines();
    // Removes every distribution, fund and subscriber line of the batch and sets the ordered
    // copies of its items to 0, all in one transaction; Ended after logging and rolling back.
    DeptStep removeLines();
    // The titles with copies that have no order item yet: record and order item together.
    DeptStep createTitles();
    // The lines of one subscriber; progress gets 0..100.
    DeptStep orderSubscriber(const DeptSubscriber &s, const std::function<void(int)> &progress = {});

    int newTitles() const { return m_newTitles; }
    bool errorFlag() const { return m_error; }
    bool logLost() const { return m_logLost; }

private:
    // A department row with copies, as its title and lines are made of it.
    struct DeptRow
    {
        QString no, place;
        double copies = 0, yearPrice = 0;
        QString title, isbn, freq;
        unsigned nulls = 0; // bit k: the row's column k (3 the year price .. 6 the frequency) is NULL
    };
    struct TitleRows
    {
        int first, end; // a title's rows in the list of a subscriber's places
    };

    void log(const QString &line);
    QString q(const QString &v) const;
    QString batchWhere() const;
    // The server's date and time, read once a run.
    const QString &serverDate();
    // The issues a year of the frequency of that name, once a run for each.
    double issuesOf(const QString &freqName);
    // The values of a new title's order item, in the order of its columns.
    QVariantList orderItemRow(const QString &no, const QString &recNo, const QString &freqName, double yearPrice);
    // The lines of titles created, counted.
    void logNewTitles(const QStringList &lines);
    // The title of a row with its record numbered recNo, in a transaction of its own.
    DeptStep createTitleAlone(const DeptRow &row, const QString &recNo);
    // The lines of the title of list rows r..end-1, in a transaction of their own, each
    // refusal logged.
    DeptStep orderTitleAlone(const DeptSubscriber &s, const QVector<DeptRow> &list, int r, int end);
    // The batch's department rows with copies, by subscription number, read once a run; false
    // when the read failed.
    bool readDeptRows();
    // Of each title, its rows that differ but in the place, each once: what a title can be
    // created of.
    QVector<DeptRow> titleRows() const;
    // Those of the places.
    QVector<DeptRow> placeRowsOf(const QStringList &places) const;
    // The subscriber, fund and distribution lines of titles that hold none of the subscriber's
    // lines yet, and their items' prices; false when refused, the caller's transaction undoing
    // what went in.
    bool writeFreshLines(const DeptSubscriber &s, const QVector<DeptRow> &list,
        const QVector<TitleRows> &fresh, const QHash<QString, std::pair<double, double>> &copiesOf,
        const QHash<QString, QString> &freqOf);
    // Each item's prices (priced: number, price, year price for each) and its copies
    // ordered, the sum of its subscriber lines; false when refused.
    bool setItemPrices(const QStringList &nos, const QVariantList &priced);
    // The code of the frequency of that name, compared exactly; empty when none has it.
    QString strGetFreqCodeByName(const QString &name);
    // Inserts a line; when refused, logs insertLine and adds the copies to the existing
    // line. False when neither stands (logged with updateLine).
    bool insertOrAdd(const QString &insertCall, const QString &insertLine, const QString &update,
        const QString &existsQuery, const QString &updateLine);

    QString m_publ, m_year;
    QString m_publName;
    QString m_worker;
    QSet<QString> m_failedTitles; // their record could not be saved: no lines
    QString m_serverDate;
    QHash<QString, double> m_issues;
    QVector<DeptRow> m_deptRows;
    bool m_deptRowsRead = false;
    int m_newTitles = 0;
    bool m_error = false;
    bool m_logLost = false;
};
