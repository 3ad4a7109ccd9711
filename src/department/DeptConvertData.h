#pragma once
// The department rows of an order batch turned into orders: new titles with a minimal
// record and an order item, then per subscriber of the assignment and title a subscriber
// line, a fund line and a distribution line per place, each title of a subscriber in a
// transaction of its own. Refusals go to the day's department run log and the run goes on.

#include <QSet>
#include <QString>
#include <QStringList>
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
    void log(const QString &line);
    QString q(const QString &v) const;
    QString batchWhere() const;
    // Whether the subscription number has an order item in the batch; status 0, or -1 with
    // the error pending (and false).
    bool blnExistOrdItem(const QString &asordNo, int &status);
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
    int m_newTitles = 0;
    bool m_error = false;
    bool m_logLost = false;
};
