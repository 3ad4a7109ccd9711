/*
 * Turns the words of a command line into an AdminCommand and carries it out as SQL on the
 * library's registration tables. parseAdminCommand finds the first two words in kCommands and
 * checks only how many values follow; runAdminCommand answers help and refused lines itself and
 * gives the rest to an AdminRun. AdminRun::run opens the transaction, calls the method for the
 * kind, and commits or rolls back by the bool it returns. The checking helpers put their messages
 * into the shared m_result and return false, so the methods chain them with || and stop at the
 * first failure. An AdminRun serves one command, since m_result is not reset.
 */
#include "admin/AdminCommands.h"

#include "foundation/Login.h"
#include "foundation/OperLog.h"
#include "foundation/PasswordRule.h"
#include "server/FirstWorker.h"

#include <QSet>

namespace {

using Kind = AdminCommand::Kind;

// The login dialog takes a worker number of at most four characters.
constexpr int kWorkerNoMax = 4;

// The counts leave out the two words that select the command: `location add A Hall` has two
// values.
struct CommandSpec
{
    const char *group;
    const char *action;
    Kind kind;
    int minValues;
    int maxValues; // -1: any number from minValues on
};

// The methods read v[0] and v[1] without a check of their own, so a minimum of 2 here is what
// makes those reads valid. For the worker lists it also ensures at least one entry after the
// worker number. `station add` has no maximum, so that stationAdd can refuse a third value with
// its own message.
const CommandSpec kCommands[] = {
    { "location", "add", Kind::LocationAdd, 2, 2 },
    { "location", "list", Kind::LocationList, 0, 0 },
    { "station", "add", Kind::StationAdd, 2, -1 },
    { "station", "list", Kind::StationList, 0, 0 },
    { "worker", "add", Kind::WorkerAdd, 2, 2 },
    { "worker", "rights", Kind::WorkerRights, 2, -1 },
    { "worker", "serves", Kind::WorkerServes, 2, -1 },
    { "worker", "stations", Kind::WorkerStations, 2, -1 },
    { "worker", "list", Kind::WorkerList, 0, 0 },
};

QString quoted(const QString &value)
{
    return QStringLiteral("“") + value + QStringLiteral("”");
}

// "?,?,?" for n values.
QString marks(qsizetype n)
{
    // With n = 0 the result is empty and the statement would hold `IN ()`, so lists passed on to
    // here need at least one value.
    QStringList m;
    m.fill(QStringLiteral("?"), n);
    return m.join(u',');
}

// Keeps the first of equal values, in the order given: 5002 5001 5002 gives 5002 5001. Without it
// a value typed twice would become two equal rows in the insert of replaceRows.
QStringList distinct(const QStringList &values)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &v : values)
        if (!seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    return out;
}

// The one form in which worker numbers are looked up and stored: " ab1" and "AB1" name the same
// worker. A command that skipped this step could miss a row that workerAdd wrote.
QString workerNo(const QString &typed)
{
    return typed.trimmed().toUpper();
}

// Used both when a station is registered and when it is given to a worker, so `pc1` typed later
// finds the row PC1.
QString stationName(const QString &typed)
{
    return typed.trimmed().toUpper();
}

// One command in one transaction: every check reads inside it, and the first refusal or
// failure rolls it back, so nothing of the command is written.
class AdminRun
{
public:
    explicit AdminRun(platform::Database &db)
        : m_db(db)
    {
    }

    AdminResult run(const AdminCommand &c);

private:
    platform::Database &m_db;
    // Starts with status 0 (done) and empty texts; refuse, failed and print change it, and run
    // returns it.
    AdminResult m_result;

    // Returns false in every case, so a check can end with `return refuse(...)`. Status 2 tells
    // the caller that a value was at fault, not the database.
    bool refuse(const QString &message)
    {
        m_result.status = kAdminRefused;
        m_result.err += message + u'\n';
        return false;
    }
    // The counterpart of refuse for a statement that did not run: status 1, with the database's
    // own error text.
    bool failed()
    {
        m_result.status = kAdminFailed;
        m_result.err += QStringLiteral("数据库操作失败：") + m_db.lastError() + u'\n';
        return false;
    }
    void print(const QString &line) { m_result.out += line + u'\n'; }

    // A value that must be given and fit its column.
    bool fits(const QString &what, const QString &value, const QString &tableColumn)
    {
        // The callers trim before they check, so a value of blanks alone is refused here as empty.
        if (value.isEmpty())
            return refuse(what + QStringLiteral("不能为空。"));
        // A width of 0 or less sets no limit. With a width of 4, four characters pass and five are
        // refused.
        const int width = m_db.constraints().textWidth(tableColumn);
        if (width > 0 && value.size() > width)
            return refuse(QStringLiteral("%1%2超过%3个字符（%4个字符）。")
                              .arg(what, quoted(value))
                              .arg(width)
                              .arg(value.size()));
        return true;
    }

    // The values of `column` of `table` among `values`; false when the query failed.
    bool present(const QString &table, const QString &column, const QStringList &values, QSet<QString> *found)
    {
        QVariantList bound;
        for (const QString &v : values)
            bound << v;
        // Table and column names become part of the statement's text and must be constants of this
        // code; only the values are bound. Three values give `IN (?,?,?)`.
        auto rs = m_db.openResultSet(
            QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)").arg(column, table, marks(values.size())),
            bound);
        if (!rs)
            return failed();
        // The cell is addressed by column first, then row. Values are added to the set, which the
        // callers pass in empty.
        for (int r = 0; r < rs->rowCount(); ++r)
            found->insert(rs->value(0, r).toString());
        return true;
    }
    // Every value stands in the table; else the first missing one is refused as `what`.
    bool allPresent(
        const QString &what, const QString &table, const QString &column, const QStringList &values)
    {
        // One query covers the whole list; the loop then follows the typed order, which decides
        // the value named in the message.
        QSet<QString> found;
        if (!present(table, column, values, &found))
            return false;
        for (const QString &v : values)
            if (!found.contains(v))
                return refuse(QStringLiteral("%1%2不存在。").arg(what, quoted(v)));
        return true;
    }
    // A failed query and a value already there both return false; the status in m_result, 1 or 2,
    // tells them apart.
    bool absent(const QString &what, const QString &table, const QString &column, const QString &value)
    {
        QSet<QString> found;
        if (!present(table, column, { value }, &found))
            return false;
        return found.isEmpty() || refuse(QStringLiteral("%1%2已存在。").arg(what, quoted(value)));
    }
    bool exec(const QString &sql, const QVariantList &values)
    {
        return m_db.execute(sql, values) || failed();
    }
    // The worker's rows of a list table become exactly these values.
    bool replaceRows(const QString &table, const QString &column, const QString &worker,
        const QStringList &values, const QString &onlyAmong = QString(), const QStringList &among = {})
    {
        // Parameters are bound by position, so the worker comes first and the values of `among`
        // follow, as in the condition's text.
        QVariantList del { worker };
        QString where = QStringLiteral("wkr_no = ?");
        // Limits the deletion to rows whose onlyAmong column holds one of the `among` values; the
        // worker's other rows stay. Without it all rows of the worker go.
        if (!onlyAmong.isEmpty()) {
            where += QStringLiteral(" AND %1 IN (%2)").arg(onlyAmong, marks(among.size()));
            for (const QString &a : among)
                del << a;
        }
        // The old rows go first because the new list may repeat some of them. If the insert then
        // fails, the rollback in run brings the old rows back.
        if (!exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), del))
            return false;
        // One insert writes all rows: worker A1 with 5000 and 5001 gives `VALUES (?,?),(?,?)`,
        // bound to A1, 5000, A1, 5001. An empty list would leave nothing after VALUES, so at least
        // one value is required.
        QStringList rows;
        QVariantList ins;
        for (const QString &v : values) {
            rows << QStringLiteral("(?,?)");
            ins << worker << v;
        }
        return exec(
            QStringLiteral("INSERT INTO %1 (wkr_no, %2) VALUES %3").arg(table, column, rows.join(u',')), ins);
    }

    // Each of these returns true when its work may be committed, and false after refuse or failed
    // has recorded the reason in m_result.
    bool locationAdd(const QStringList &v);
    bool locationList();
    bool stationAdd(const QStringList &v);
    bool stationList();
    bool workerAdd(const QStringList &v);
    bool workerRights(const QStringList &v);
    bool workerServes(const QStringList &v);
    bool workerStations(const QStringList &v);
    bool workerList();
};

// The listing commands take the same path as the writing ones: they read inside a transaction that
// is committed at the end.
AdminResult AdminRun::run(const AdminCommand &c)
{
    // No transaction is open when this fails, so there is nothing to roll back.
    if (!m_db.beginTrans()) {
        failed();
        return m_result;
    }
    bool done = false;
    switch (c.kind) {
    case Kind::LocationAdd:
        done = locationAdd(c.values);
        break;
    case Kind::LocationList:
        done = locationList();
        break;
    case Kind::StationAdd:
        done = stationAdd(c.values);
        break;
    case Kind::StationList:
        done = stationList();
        break;
    case Kind::WorkerAdd:
        done = workerAdd(c.values);
        break;
    case Kind::WorkerRights:
        done = workerRights(c.values);
        break;
    case Kind::WorkerServes:
        done = workerServes(c.values);
        break;
    case Kind::WorkerStations:
        done = workerStations(c.values);
        break;
    case Kind::WorkerList:
        done = workerList();
        break;
    // runAdminCommand answers these two before it makes an AdminRun; they stand here so that the
    // switch covers every kind.
    case Kind::Help:
    case Kind::Invalid:
        break;
    }
    if (!done) {
        // Only the output is dropped; the messages in err stay, as they tell why nothing was
        // written.
        m_db.rollbackTrans();
        m_result.out.clear(); // a one-time password of a worker not stored is no password
        return m_result;
    }
    // The commands have already printed their success lines by now. If the commit fails those
    // lines would be untrue, so they are cleared and the status becomes 1.
    if (!m_db.commitTrans()) {
        m_db.rollbackTrans();
        m_result.out.clear();
        failed();
    }
    return m_result;
}

bool AdminRun::locationAdd(const QStringList &v)
{
    const QString code = v[0].trimmed(), name = v[1].trimmed();
    // The checks run from left to right and stop at the first false, so a code that is empty or
    // too long is reported without a query. Only the code must be new; two locations may share a
    // name.
    if (!fits(QStringLiteral("馆藏地点代码"), code, QStringLiteral("location_lst.location"))
        || !fits(QStringLiteral("馆藏地点名称"), name, QStringLiteral("location_lst.location_name"))
        || !absent(
            QStringLiteral("馆藏地点"), QStringLiteral("location_lst"), QStringLiteral("location"), code))
        return false;
    if (!exec(QStringLiteral("INSERT INTO location_lst (location, location_name) VALUES (?, ?)"),
            { code, name }))
        return false;
    print(QStringLiteral("已增加馆藏地点 %1 %2").arg(code, name));
    return true;
}

// The heading is printed even when the table has no rows: an empty list is a success, not a
// failure.
bool AdminRun::locationList()
{
    auto rs = m_db.openResultSet(
        QStringLiteral("SELECT location, location_name FROM location_lst ORDER BY location"), {});
    if (!rs)
        return failed();
    print(QStringLiteral("代码\t名称"));
    for (int r = 0; r < rs->rowCount(); ++r)
        print(rs->value(0, r).toString() + u'\t' + rs->value(1, r).toString());
    return true;
}

bool AdminRun::stationAdd(const QStringList &v)
{
    const QString name = stationName(v[0]), location = v[1].trimmed();
    // A station is registered at one location: its name is the key of its row.
    if (v.size() > 2)
        return refuse(
            QStringLiteral("工作站%1只能属于一个馆藏地点，多余的是%2。").arg(quoted(name), quoted(v[2])));
    // The location needs no width check, since it must equal a code already in location_lst. The
    // name is checked for its width first, then the location for being there, then the name for
    // being new.
    if (!fits(QStringLiteral("工作站名"), name, QStringLiteral("loca_comp_lst.comp_name"))
        || !allPresent(QStringLiteral("馆藏地点"), QStringLiteral("location_lst"), QStringLiteral("location"),
            { location })
        || !absent(
            QStringLiteral("工作站"), QStringLiteral("loca_comp_lst"), QStringLiteral("comp_name"), name))
        return false;
    if (!exec(QStringLiteral("INSERT INTO loca_comp_lst (comp_name, location) VALUES (?, ?)"),
            { name, location }))
        return false;
    print(QStringLiteral("已登记工作站 %1，馆藏地点 %2").arg(name, location));
    return true;
}

// The LEFT JOIN keeps a station whose location has no row in location_lst; its name column then
// prints empty.
bool AdminRun::stationList()
{
    auto rs = m_db.openResultSet(
        QStringLiteral("SELECT c.comp_name, c.location, l.location_name FROM loca_comp_lst c"
                       " LEFT JOIN location_lst l ON l.location = c.location ORDER BY c.comp_name"),
        {});
    if (!rs)
        return failed();
    print(QStringLiteral("工作站\t馆藏地点\t名称"));
    for (int r = 0; r < rs->rowCount(); ++r)
        print(rs->value(0, r).toString() + u'\t' + rs->value(1, r).toString() + u'\t'
            + rs->value(2, r).toString());
    return true;
}

// The table receives only the stored form of the one-time password, and the plain form is shown
// once, in this command's output. must_change_pwd is set to '1', which workerList shows as 是.
bool AdminRun::workerAdd(const QStringList &v)
{
    const QString no = workerNo(v[0]), name = v[1].trimmed();
    // The login limit holds even where the column would take more: AB123 has five characters and
    // is refused before the column's width is looked at.
    if (no.size() > kWorkerNoMax)
        return refuse(QStringLiteral("工作人员号%1超过%2个字符：登录时最多输入%2个字符。")
                          .arg(quoted(no))
                          .arg(kWorkerNoMax));
    if (!fits(QStringLiteral("工作人员号"), no, QStringLiteral("lib_worker.wkr_no"))
        || !fits(QStringLiteral("工作人员姓名"), name, QStringLiteral("lib_worker.wkr_name"))
        || !absent(QStringLiteral("工作人员"), QStringLiteral("lib_worker"), QStringLiteral("wkr_no"), no))
        return false;
    server::OneTimePassword made;
    if (!server::makeOneTimePassword(m_db, &made))
        return failed();
    // Checked before the insert: if the stored form is not a digest, the row would hold the
    // password in another form, so the command is refused and no worker is added.
    if (!LIB_IsPwdDigest(made.stored))
        return refuse(QStringLiteral(
            "系统参数74不是“1”，口令不以摘要保存：一次性口令不能只存其摘要，未增加工作人员%1。")
                          .arg(quoted(no)));
    if (!exec(QStringLiteral("INSERT INTO lib_worker (wkr_no, wkr_name, password, wkr_flag, must_change_pwd)"
                             " VALUES (?, ?, ?, '1', '1')"),
            { no, name, made.stored }))
        return false;
    // Appended without print, so no line end is added to the text. It leaves the program only if
    // the commit succeeds, because run clears the output otherwise.
    m_result.out += LIB_OneTimePasswordText(no, made.password);
    return true;
}

// Replaces only the rights in LIB_ModuleRights: a worker with 5001 and a code outside that list
// who is given 5003 ends with 5003 and the outside code. The same column is therefore both the one
// filled and the filter of the deletion.
bool AdminRun::workerRights(const QStringList &v)
{
    const QString no = workerNo(v[0]);
    const QStringList rights = distinct(v.mid(1));
    const QStringList &module = LIB_ModuleRights();
    // The message describes the list as a range from the first entry to the last but one, plus the
    // last, so the list needs two entries or more and its lone code at the end: 5000 to 5045
    // followed by 9736 reads 5000至5045和9736.
    for (const QString &r : rights)
        if (!module.contains(r))
            return refuse(QStringLiteral("权限代码%1不是本模块的权限（本模块的权限是%2至%3和%4）。")
                              .arg(quoted(r), module.first(), module.at(module.size() - 2), module.last()));
    // Rights of the suite's other modules stay as they are.
    if (!allPresent(
            QStringLiteral("工作人员"), QStringLiteral("lib_worker"), QStringLiteral("wkr_no"), { no })
        || !replaceRows(QStringLiteral("user_auth_lst"), QStringLiteral("modu_code"), no, rights,
            QStringLiteral("modu_code"), module))
        return false;
    print(QStringLiteral("工作人员 %1 的本模块权限：%2").arg(no, rights.join(u' ')));
    return true;
}

bool AdminRun::workerServes(const QStringList &v)
{
    const QString no = workerNo(v[0]);
    QStringList locations;
    for (const QString &l : v.mid(1))
        locations << l.trimmed();
    // Duplicates are removed after trimming; before it, "A" and "A " would pass as two values and
    // be inserted as equal rows.
    locations = distinct(locations);
    // The worker is checked before the locations, so with both unknown the worker is reported. No
    // filter is passed to replaceRows: the whole former list goes.
    if (!allPresent(
            QStringLiteral("工作人员"), QStringLiteral("lib_worker"), QStringLiteral("wkr_no"), { no })
        || !allPresent(
            QStringLiteral("馆藏地点"), QStringLiteral("location_lst"), QStringLiteral("location"), locations)
        || !replaceRows(QStringLiteral("user_location"), QStringLiteral("location"), no, locations))
        return false;
    print(QStringLiteral("工作人员 %1 服务的馆藏地点：%2").arg(no, locations.join(u' ')));
    return true;
}

bool AdminRun::workerStations(const QStringList &v)
{
    const QString no = workerNo(v[0]);
    QStringList stations;
    for (const QString &s : v.mid(1))
        stations << stationName(s);
    // As with locations, duplicates are sought in the normalised names: pc1 and PC1 are one
    // station.
    stations = distinct(stations);
    if (!allPresent(
            QStringLiteral("工作人员"), QStringLiteral("lib_worker"), QStringLiteral("wkr_no"), { no })
        || !allPresent(
            QStringLiteral("工作站"), QStringLiteral("loca_comp_lst"), QStringLiteral("comp_name"), stations)
        || !replaceRows(QStringLiteral("user_comp_lst"), QStringLiteral("comp_name"), no, stations))
        return false;
    print(QStringLiteral("工作人员 %1 可登录的工作站：%2").arg(no, stations.join(u' ')));
    return true;
}

bool AdminRun::workerList()
{
    auto workers = m_db.openResultSet(
        QStringLiteral("SELECT wkr_no, wkr_name, must_change_pwd FROM lib_worker ORDER BY wkr_no"), {});
    if (!workers)
        return failed();
    // Each list table in one query, its rows gathered per worker.
    QHash<QString, QStringList> lists[3];
    // The index of a pair is also its index in lists: 0 rights, 1 locations, 2 stations. The
    // output line below relies on this order.
    const char *const tables[3][2] = { { "user_auth_lst", "modu_code" }, { "user_location", "location" },
        { "user_comp_lst", "comp_name" } };
    for (int t = 0; t < 3; ++t) {
        // Sorting by the value within each worker makes the appended lists come out in order.
        auto rs = m_db.openResultSet(QStringLiteral("SELECT wkr_no, %2 FROM %1 ORDER BY wkr_no, %2")
                                         .arg(QLatin1String(tables[t][0]), QLatin1String(tables[t][1])),
            {});
        if (!rs)
            return failed();
        for (int r = 0; r < rs->rowCount(); ++r)
            lists[t][rs->value(0, r).toString()] << rs->value(1, r).toString();
    }
    print(QStringLiteral("工作人员\t姓名\t权限\t服务的馆藏地点\t工作站\t须改口令"));
    // A worker without rows in a list table gets an empty list, so the column stays but is blank.
    // List rows whose worker is not in lib_worker are gathered but not printed.
    for (int r = 0; r < workers->rowCount(); ++r) {
        const QString no = workers->value(0, r).toString();
        print(QStringList { no, workers->value(1, r).toString(), lists[0].value(no).join(u' '),
            lists[1].value(no).join(u' '), lists[2].value(no).join(u' '),
            workers->value(2, r).toString() == QLatin1String("1") ? QStringLiteral("是")
                                                                  : QStringLiteral("否") }
                  .join(u'\t'));
    }
    return true;
}

} // namespace

// The command starts as Invalid, and kind and values are set only once the count fits, so a path
// that sets just a refusal leaves it invalid. The values are passed on as typed; trimming is left
// to AdminRun.
AdminCommand parseAdminCommand(const QStringList &args)
{
    AdminCommand c;
    // Help counts only as the single word; `--help worker` is looked up as a command and refused
    // as unknown.
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        c.kind = Kind::Help;
        return c;
    }
    if (args.size() < 2) {
        c.refusal = args.isEmpty() ? QStringLiteral("缺少命令。")
                                   : QStringLiteral("命令%1缺少动作。").arg(quoted(args[0]));
        return c;
    }
    for (const CommandSpec &s : kCommands) {
        if (args[0] != QLatin1String(s.group) || args[1] != QLatin1String(s.action))
            continue;
        const QStringList values = args.mid(2);
        const QString name = args[0] + u' ' + args[1];
        // For `location add A B C` there are three values against a maximum of 2, so values.at(2),
        // the C, is named as the first one too many. A maximum of -1 skips that test.
        if (values.size() < s.minValues)
            c.refusal = QStringLiteral("命令%1缺少参数。").arg(quoted(name));
        else if (s.maxValues >= 0 && values.size() > s.maxValues)
            c.refusal
                = QStringLiteral("命令%1的参数多了：%2。").arg(quoted(name), quoted(values.at(s.maxValues)));
        else {
            c.kind = s.kind;
            c.values = values;
        }
        return c;
    }
    c.refusal = QStringLiteral("未知的命令：%1。").arg(quoted(args[0] + u' ' + args[1]));
    return c;
}

// Nothing here is derived from kCommands, kWorkerNoMax or the statuses, so a change to them needs
// the same change in this text.
QString adminUsage()
{
    return QStringLiteral(
        "用法：serials-admin 命令 [参数...]\n"
        "登记本馆的馆藏地点、工作站、工作人员、权限和服务的馆藏地点（系统管理模块所管的这些数据），\n"
        "用的是客户端的设置文件 telmos.ini 和数据库。\n"
        "\n"
        "  location add 代码 名称          增加馆藏地点\n"
        "  location list                   列出馆藏地点\n"
        "  station add 工作站名 馆藏地点    登记工作站（计算机名，大写）及其馆藏地点\n"
        "  station list                    列出工作站\n"
        "  worker add 工作人员号 姓名       增加工作人员（号最多4个字符），显示一次性口令，\n"
        "                                  首次登录时须修改口令\n"
        "  worker rights 工作人员号 权限...  把工作人员的本模块权限设为所列各项（5000 使用本模块，\n"
        "                                  5001至5045 各窗口和命令，9736 往年批量续订）\n"
        "  worker serves 工作人员号 馆藏地点...  把工作人员服务的馆藏地点设为所列各项\n"
        "  worker stations 工作人员号 工作站...  把工作人员可登录的工作站设为所列各项\n"
        "  worker list                     列出工作人员及其权限、馆藏地点和工作站\n"
        "  --help                          显示本说明\n"
        "\n"
        "每个命令是一个事务：有一个值被拒绝，什么都不写。\n"
        "退出状态：0 完成，1 设置文件或数据库出错，2 命令或值被拒绝。\n");
}

bool adminNeedsDatabase(const AdminCommand &command)
{
    return command.kind != Kind::Help && command.kind != Kind::Invalid;
}

// Help and refused lines are answered before db is looked at, which is why a null db is valid for
// them. Help goes to the output with status 0; a refusal goes to the error text, followed by the
// usage, with status 2.
AdminResult runAdminCommand(platform::Database *db, const AdminCommand &command)
{
    if (command.kind == Kind::Help)
        return { kAdminDone, adminUsage(), {} };
    if (command.kind == Kind::Invalid)
        return { kAdminRefused, {}, command.refusal + u'\n' + adminUsage() };
    if (!db)
        return { kAdminFailed, {}, QStringLiteral("没有数据库连接。\n") };
    return AdminRun(*db).run(command);
}
