// Workers, their stations, rights and served locations, the locations of the library and
// the wrong-password counter; start-up rows: the locations a new library starts with and
// the first worker.

#include "foundation/LoginState.h"
#include "foundation/OperLog.h"
#include "foundation/PasswordRule.h"
#include "server/Catalog.h"
#include "server/FirstWorker.h"
#include "server/schema/StartupRows.h"

#include <QRandomGenerator>

#include <algorithm>

namespace server {

namespace {

    // Must stay below g_strSuperUserStep, since createFirstWorker fills lib_worker, user_location
    // and user_auth_lst, which this step defines.
    constexpr int kLoginStep = 1109;
    // After every foundation step, so that the password parameters are in place.
    constexpr int g_strSuperUserStep = 1999;

    // Holds the first worker's password in clear from the end of createFirstWorker until
    // takeFirstWorkerNotice hands it over or dropFirstWorker clears it.
    FirstWorkerNotice g_notice;
    // Optional: without a recorder the worker is still made, and the notice keeps an empty file
    // name.
    FirstWorkerRecorder g_record;
    FirstWorkerDiscard g_discard;

    const QString kLocations = QStringLiteral("location_lst");

    // The row "00001" has to stay: createFirstWorker assigns that location to the first worker,
    // and user_location has a foreign key to location_lst.
    bool fillLocations(platform::Database &db)
    {
        // "99999" is the location of the super-user at a station registered for nobody.
        return insertRows(db, kLocations,
                   { QStringLiteral("location"), QStringLiteral("location_name"),
                       QStringLiteral("location_property"), QStringLiteral("short_loca_name"),
                       QStringLiteral("loca_use"), QStringLiteral("branch_id") },
                   {
                       { "00001", "期刊部", "1", "期刊部", "1", "01" },
                       { "99999", "系统管理", "0", "系统", "1", "01" },
                   })
            && insertRows(db, QStringLiteral("location_sort"),
                { QStringLiteral("location"), QStringLiteral("oper_type"), QStringLiteral("sequence") },
                { { "00001", "4", "000" } });
    }

    // Parameters 73 and 74 as the database holds them when the first worker is made, so
    // that the stored value is the one the login compares with.
    bool readPwdParameters(platform::Database &db, QString *rule, bool *digestMode)
    {
        *rule = QString();
        *digestMode = true;
        // Looks in the catalogue for a step that defines the parameter table before querying it,
        // because a SELECT on a table that does not exist would fail the whole step.
        bool present = false;
        for (const Step &s : Catalog::instance().steps()) {
            // Relies on the steps coming in ascending number. A table defined from this step on
            // does not count, as it would not be there yet when the first worker is made.
            if (s.number >= g_strSuperUserStep)
                break;
            for (const TableDef &t : s.tables)
                present = present || t.name.compare(QLatin1String("sys_comm_para"), Qt::CaseInsensitive) == 0;
        }
        // Without the table the values set at the top stand: an empty rule and digest mode on.
        if (!present)
            return true;
        auto rs = db.openResultSet(QStringLiteral("SELECT sys_para_code, sys_para_value FROM sys_comm_para"));
        if (!rs)
            return false;
        for (int r = 0; r < rs->rowCount(); ++r) {
            // Codes are compared as numbers, so "73" and "073" both match, while a code that is no
            // number becomes 0 and is passed over.
            const int number = rs->value(0, r).toString().trimmed().toInt();
            const QString value = rs->value(1, r).toString().trimmed();
            if (number == 73)
                *rule = value;
            else if (number == 74)
                *digestMode = value == QLatin1String("1");
        }
        return true;
    }

    // The first worker serves the library's own location and holds every right of the
    // module, so that the first login can order and check in at once.
    bool createFirstWorker(platform::Database &db)
    {
        // Clears what an earlier run may have left, so that a failure below cannot leave an old
        // password to be handed over.
        g_notice = {};
        OneTimePassword made;
        if (!makeOneTimePassword(db, &made))
            return false;
        const QString wkrNo = QStringLiteral("wkr_no");
        // One row per right of the module, paired with the worker's number for user_auth_lst.
        QList<QStringList> rights;
        for (const QString &code : LIB_ModuleRights())
            rights.append({ g_strSuperUser, code });
        // lib_worker is filled first because user_location and user_auth_lst refer to it by
        // foreign key. The chain stops at the first insert that fails.
        if (!insertRows(db, QStringLiteral("lib_worker"),
                { wkrNo, QStringLiteral("wkr_name"), QStringLiteral("password"), QStringLiteral("wkr_flag"),
                    QStringLiteral("must_change_pwd") },
                { { g_strSuperUser, QStringLiteral("系统管理员"), made.stored, QStringLiteral("1"),
                    QStringLiteral("1") } })
            || !insertRows(db, QStringLiteral("user_location"), { wkrNo, QStringLiteral("location") },
                { { g_strSuperUser, QStringLiteral("00001") } })
            || !insertRows(
                db, QStringLiteral("user_auth_lst"), { wkrNo, QStringLiteral("modu_code") }, rights))
            return false;
        // Built in a local and copied to g_notice at the very end, so that a failed run publishes
        // no password.
        FirstWorkerNotice notice { g_strSuperUser, made.password, {} };
        // Recording comes after the inserts, so a failed insert never leaves a file behind.
        if (g_record) {
            QString error;
            notice.file = g_record(notice, db, &error);
            // An empty file name is the recorder's sign of failure. The step then fails too, since
            // a worker whose password nobody can learn could not log in.
            if (notice.file.isEmpty()) {
                db.serverError(platform::Database::oraText(
                    20002, QStringLiteral("the first worker's password cannot be kept: %1").arg(error)));
                return false;
            }
        }
        // From here on dropFirstWorker knows the file name and can discard the file if the step is
        // rolled back.
        g_notice = notice;
        return true;
    }

    // The step did not commit: no worker, so no password to hand over.
    void dropFirstWorker()
    {
        // The file is not part of the database transaction, so a rollback does not remove it; it
        // has to be discarded by name.
        if (!g_notice.file.isEmpty() && g_discard)
            g_discard(g_notice.file);
        g_notice = {};
    }

} // namespace

// Call it before the catalogue's steps run: createFirstWorker looks at the recorder just once,
// while it makes the worker.
void setFirstWorkerRecorder(FirstWorkerRecorder record, FirstWorkerDiscard discard)
{
    g_record = std::move(record);
    g_discard = std::move(discard);
}

// Hands the notice over once; a second call gets an empty one. Take it after the step has
// committed, because dropFirstWorker finds the file through g_notice and could not discard it once
// the notice is gone.
FirstWorkerNotice takeFirstWorkerNotice()
{
    FirstWorkerNotice notice = g_notice;
    g_notice = {};
    return notice;
}

// Gives both the clear password and the form lib_worker stores, made under the parameters now in
// the database. If those cannot be read it returns false and leaves out untouched.
bool makeOneTimePassword(platform::Database &db, OneTimePassword *out)
{
    QString ruleText;
    bool digestMode = true;
    if (!readPwdParameters(db, &ruleText, &digestMode))
        return false;
    const PwdRule rule = LIB_ParsePwdRule(ruleText);
    // The rule can lengthen the password but not shorten it below 12: a minimum of 8 gives 12, a
    // minimum of 16 gives 16.
    out->password = generatePassword(std::max(12, rule.minLength));
    out->stored = LIB_PwdStoredForm(out->password, !rule.none, digestMode);
    return true;
}

// Takes one character from each of the four classes, fills up from all of them together, then
// shuffles. Every password therefore holds an upper-case letter, a lower-case letter, a digit and
// a sign.
QString generatePassword(int length)
{
    // I, O, l, o, 0 and 1 are left out because they are easily confused when read or typed.
    static const char *const kClasses[4] = {
        "ABCDEFGHJKLMNPQRSTUVWXYZ",
        "abcdefghijkmnpqrstuvwxyz",
        "23456789",
        "#%+=@_-.",
    };
    // The operating system's generator, not a seeded one whose sequence could be repeated.
    QRandomGenerator *random = QRandomGenerator::system();
    // bounded(n) yields 0 to n-1, so the terminating null is never picked; a set must not be
    // empty.
    auto pick
        = [random](const char *set) { return QChar::fromLatin1(set[random->bounded(int(qstrlen(set)))]); };
    // One character per class needs four places, so a length of 0 or 2 is raised to 4.
    length = std::max(4, length);
    QString password;
    for (const char *set : kClasses)
        password += pick(set);
    const QByteArray all = QByteArray(kClasses[0]) + kClasses[1] + kClasses[2] + kClasses[3];
    // For a length of 12 this adds eight characters to the four already there.
    while (password.size() < length)
        password += pick(all.constData());
    // Without the shuffle the first four characters would always follow the order of the classes.
    // The bound i + 1 includes i itself, so a character may also stay where it is.
    for (qsizetype i = password.size() - 1; i > 0; --i)
        std::swap(password[i], password[random->bounded(int(i + 1))]);
    return password;
}

void addLoginSchema(Catalog &c)
{
    const QString wkrNo = QStringLiteral("wkr_no");
    const QString worker = QStringLiteral("lib_worker");
    // lib_worker and location_lst stand before the tables whose foreign keys name them; keep that
    // order when adding a table. fillLocations needs location_lst and location_sort.
    c.step(kLoginStep, QStringLiteral("workers, stations, rights, locations, login counter"))
        .table(TableDef(worker)
                   .text(wkrNo, 20)
                   .notNull()
                   .text(QStringLiteral("wkr_name"), 60)
                   .text(QStringLiteral("password"), 64)
                   .text(QStringLiteral("wkr_flag"), 1)
                   .defaultTo(QStringLiteral("'1'"))
                   .text(QStringLiteral("code2"), 1)
                   .text(QStringLiteral("wkr_email"), 100)
                   .text(QStringLiteral("wkr_tele"), 40)
                   .text(QStringLiteral("catalog_level"), 2)
                   .text(QStringLiteral("must_change_pwd"), 1)
                   .primaryKey(QStringLiteral("PK_LIB_WORKER"), { wkrNo }))
        .table(TableDef(kLocations)
                   .text(QStringLiteral("location"), 10)
                   .notNull()
                   .text(QStringLiteral("location_name"), 60)
                   .text(QStringLiteral("location_property"), 10)
                   .text(QStringLiteral("short_loca_name"), 30)
                   .text(QStringLiteral("loca_use"), 10)
                   .text(QStringLiteral("lend_location"), 10)
                   .text(QStringLiteral("ret_location"), 10)
                   .text(QStringLiteral("fine_location"), 10)
                   .text(QStringLiteral("group_id"), 10)
                   .text(QStringLiteral("branch_id"), 10)
                   .primaryKey(QStringLiteral("PK_LOCATION_LST"), { QStringLiteral("location") })
                   .index(QStringLiteral("IDX_LOCATION_LST_NAME"), { QStringLiteral("location_name") }))
        .table(TableDef(QStringLiteral("location_sort"))
                   .text(QStringLiteral("location"), 10)
                   .notNull()
                   .text(QStringLiteral("oper_type"), 4)
                   .notNull()
                   .text(QStringLiteral("sequence"), 10)
                   .primaryKey(QStringLiteral("PK_LOCATION_SORT"),
                       { QStringLiteral("oper_type"), QStringLiteral("location") })
                   .index(QStringLiteral("IDX_LOCATION_SORT_SEQ"),
                       { QStringLiteral("oper_type"), QStringLiteral("sequence") }))
        .table(TableDef(QStringLiteral("login_log"))
                   .text(wkrNo, 20)
                   .notNull()
                   .integer(QStringLiteral("error_count"))
                   .text(QStringLiteral("limit_login_time"), 19)
                   .primaryKey(QStringLiteral("PK_LOGIN_LOG"), { wkrNo }))
        .table(TableDef(QStringLiteral("user_comp_lst"))
                   .text(wkrNo, 20)
                   .notNull()
                   .text(QStringLiteral("comp_name"), 64)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_USER_COMP_LST"), { wkrNo, QStringLiteral("comp_name") })
                   .foreignKey(QStringLiteral("USER_COMP_LST_REF_WORKER"), { wkrNo }, worker))
        .table(TableDef(QStringLiteral("loca_comp_lst"))
                   .text(QStringLiteral("comp_name"), 64)
                   .notNull()
                   .text(QStringLiteral("location"), 10)
                   .primaryKey(QStringLiteral("PK_LOCA_COMP_LST"), { QStringLiteral("comp_name") }))
        .table(TableDef(QStringLiteral("user_auth_lst"))
                   .text(wkrNo, 20)
                   .notNull()
                   .text(QStringLiteral("modu_code"), 4)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_USER_AUTH_LST"), { wkrNo, QStringLiteral("modu_code") })
                   .foreignKey(QStringLiteral("USER_AUTH_LST_REF_WORKER"), { wkrNo }, worker))
        .table(TableDef(QStringLiteral("user_location"))
                   .text(wkrNo, 20)
                   .notNull()
                   .text(QStringLiteral("location"), 10)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_USER_LOCATION"), { wkrNo, QStringLiteral("location") })
                   .foreignKey(QStringLiteral("USER_LOCATION_REF_WORKER"), { wkrNo }, worker)
                   .foreignKey(QStringLiteral("USER_LOCATION_REF_LOCATION_LST"),
                       { QStringLiteral("location") }, kLocations))
        .run(fillLocations);

    // The two callbacks belong together: createFirstWorker may write a file before the step
    // commits, and dropFirstWorker takes it back if the commit does not come.
    c.step(g_strSuperUserStep, QStringLiteral("first worker"))
        .run(createFirstWorker)
        .onRollback(dropFirstWorker);
}

} // namespace server
