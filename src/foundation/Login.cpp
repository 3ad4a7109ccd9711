/*
 * Logs a worker in, locks out repeated wrong passwords, changes passwords and hands over the first
 * worker's one-time password. A login checks the lock, the worker, the password or ticket and then
 * the station, and fills a local LoginState that reaches the caller only when all steps have
 * succeeded. LIB_UserLogin keeps the result in a variable of this file, from which
 * LIB_NewLoginState serves it. The functions ending in "With" take their settings as arguments,
 * while their short forms read the system parameters first. The one-time password goes to a file
 * readable by its owner and to stderr.
 */
#include "foundation/Login.h"

#include "foundation/LoginTicket.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "server/FirstWorker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the last login that succeeded; a failed one leaves it as it was.
LoginState g_newLoginState;

const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString quoted(const QString &text)
{
    return LIB_SqlStr(text);
}

// The server's date and time as "yyyy-mm-dd hh:mm:ss"; empty when it cannot be had (the
// failure has then been reported).
QString serverNow()
{
    const QString now = LIB_GetEnv(9).toString();
    return now.trimmed().isEmpty() ? QString() : now;
}

int leadingInt(const QVariant &value)
{
    return int(LIB_Val(value.toString()));
}

// The operation-log row of a wrong password: written for the attempted worker at this
// station, with the location of the login in force.
void logRefusedLogin(const QString &userNo, const QString &station, const QString &reason)
{
    LoginState attempt = LIB_CurrentLoginState();
    attempt.userNo = userNo;
    attempt.station = station;
    LoginStateScope scope(attempt);
    // A log row that cannot be written is shown to the user but does not change the outcome of the
    // login.
    if (LIB_WriteOperLog(QStringLiteral("60042"), QString(), QString(), QString(),
            QCoreApplication::applicationName(), reason, QString())
        < 0)
        LIB_ShowError();
}

QByteArray firstLoginText(const server::FirstWorkerNotice &notice)
{
    return LIB_OneTimePasswordText(notice.workerNo, notice.password).toUtf8();
}

int failShown()
{
    LIB_ShowError();
    return -1;
}

// Counts one wrong password of the worker and locks the worker out when the count
// reaches the limit (a limit below 1 never locks). Count and lock are one statement, so
// that stations guessing at once neither lose a count nor pass the limit unlocked.
// 1 when the worker is now locked out, 0 when not, -1 on a failure (reported).
int countWrongPassword(const QString &userNo, int limit)
{
    const QString now = serverNow();
    if (now.isEmpty())
        return -1;
    const QString worker = quoted(userNo);
    const QString lockAt = quoted(now);
    // Used when the worker has no counter row yet: this is then error number 1, so only a limit of
    // 1 locks at once.
    const QString firstLock = limit == 1 ? lockAt : QStringLiteral("NULL");
    // Used when the row exists. With a limit of 3 and a stored count of 2, 2+1>=3 sets the lock. A
    // lock time already there is kept, so further attempts do not prolong it.
    const QString lock = limit >= 1
        ? QStringLiteral(
            "CASE WHEN login_log.limit_login_time IS NULL AND coalesce(login_log.error_count,0)+1>=%1 "
            "THEN %2 ELSE login_log.limit_login_time END")
              .arg(limit)
              .arg(lockAt)
        : QStringLiteral("login_log.limit_login_time");
    if (LIB_DB_Execute(QStringLiteral("insert into login_log(wkr_no,error_count,limit_login_time) values(")
            + worker + QStringLiteral(",1,") + firstLock
            + QStringLiteral(") ON CONFLICT (wkr_no) DO UPDATE SET "
                             "error_count=coalesce(login_log.error_count,0)+1, limit_login_time=")
            + lock)
        < 0)
        return failShown();
    // Read back because the insert or update does not tell which branch ran or whether a lock was
    // set; a lock another station set in the meantime counts as well.
    DbResult row;
    if (LIB_DB_Select(QStringLiteral("SELECT limit_login_time FROM login_log WHERE wkr_no=") + worker, row)
        < 0)
        return failShown();
    return row.rowCount > 0 && !row.text(0, 0).trimmed().isEmpty() ? 1 : 0;
}

} // namespace

PwdRule LIB_CurrentPwdRule()
{
    return LIB_ParsePwdRule(LIB_GetSysPara(73).toString());
}

bool LIB_PwdDigestMode()
{
    return LIB_GetSysPara(74).toString() == QLatin1String("1");
}

// An unreadable rule refuses every password and is reported here as an error. For a readable rule
// the result is that of blnCheckPwdRuleWith.
bool LIB_CheckPwdRuleShown(const PwdRule &rule, const QString &password)
{
    if (rule.unreadable) {
        LIB_SetRunError(13, QStringLiteral("密码规则（系统参数73）无法识别"));
        LIB_ShowError();
        return false;
    }
    return blnCheckPwdRuleWith(rule, password);
}

bool blnCheckPwdRule(const QString &password)
{
    return LIB_CheckPwdRuleShown(LIB_CurrentPwdRule(), password);
}

QString strPwdRuleText()
{
    return strPwdRuleTextWith(LIB_CurrentPwdRule());
}

// Gathers what a login needs in one go, so that LIB_UserLoginWith itself reads no system parameter
// and works with one consistent set.
LoginSettings LIB_LoginSettings()
{
    LoginSettings s;
    s.lockMinutes = leadingInt(LIB_GetSysPara(70));
    s.lockCount = leadingInt(LIB_GetSysPara(71));
    s.rule = LIB_CurrentPwdRule();
    s.digestMode = LIB_PwdDigestMode();
    s.branchMode = LIB_GetSysPara(47).toString() == QLatin1String("1");
    LIB_SetStation(s, LIB_GetCmdArgs());
    return s;
}

void LIB_SetStation(LoginSettings &s, const QStringList &words)
{
    // Word 0 is the blank placeholder LIB_GetCmdArgsOf puts first, so "-t" has to be the first
    // real argument.
    s.termMode = words.size() > 1 && words.at(1) == QLatin1String("-t") ? 1 : 0;
    // A session without a remote client logs in as this computer.
    const QString client = s.termMode ? strGetClientName().trimmed().toUpper() : QString();
    // In upper case because the login compares it with the upper-cased computer names of the
    // database.
    s.station = client.isEmpty() ? strGetComputerName().toUpper() : client;
}

// Returns 0 with state filled, or -1 with the reason already shown and state untouched. userNo
// goes into the statements as given, neither trimmed nor upper-cased, so it must come in the form
// the tables hold.
int LIB_UserLoginWith(
    const LoginSettings &settings, const QString &userNo, const QString &password, LoginState &state)
{
    const QString worker = quoted(userNo);
    const int m = settings.lockMinutes;
    const int n = settings.lockCount;
    // A lock time below one minute switches off the whole mechanism: no lock is looked up and no
    // wrong password is counted.
    bool counting = m >= 1;
    // Remembers that there is a counter row to clear once the password has proved right.
    bool haveRow = false;

    if (counting) {
        DbResult log;
        if (LIB_DB_Select(
                QStringLiteral("SELECT error_count, limit_login_time FROM login_log WHERE wkr_no=") + worker,
                log)
            < 0) {
            counting = false; // the counter cannot be read: this attempt goes uncounted
            LIB_ClearErrState();
        } else if (log.rowCount > 0) {
            haveRow = true;
            const QString lockStart = log.text(1, 0).trimmed();
            if (!lockStart.isEmpty()) {
                // A lock begun at 10:00:00 with 30 minutes ends at 10:30:00.
                const QString unlock
                    = QDateTime::fromString(lockStart, kDateTime).addSecs(60LL * m).toString(kDateTime);
                const QString now = serverNow();
                if (now.isEmpty())
                    return -1;
                // Comparing the texts orders them by time, because the fields have fixed width and
                // run from the year down to the second. At the very second of the unlock time the
                // login goes on.
                if (now < unlock) {
                    LIB_MsgBox(QStringLiteral("E账号被限制登录，请在 ") + unlock.right(8)
                        + QStringLiteral(" 之后重试"));
                    return -1;
                }
                // Only the lapsed lock: a count another station has started since stays.
                if (LIB_DB_Execute(QStringLiteral("delete from login_log WHERE wkr_no=") + worker
                        + QStringLiteral(" AND limit_login_time=") + quoted(lockStart))
                    < 0)
                    return failShown();
                // The lapsed row is gone, so the clean-up after a right password has nothing of
                // this attempt's to remove.
                haveRow = false;
            }
        }
    }

    DbResult wkr;
    if (LIB_DB_Select(QStringLiteral("SELECT password, wkr_flag, code2,wkr_email, wkr_tele, catalog_level, "
                                     "must_change_pwd FROM LIB_WORKER WHERE wkr_no=")
                + worker,
            wkr)
        < 0)
        return failShown();
    // An unknown worker, like one with flag 0 below, is turned away before the password is looked
    // at, so neither adds to the error count.
    if (wkr.rowCount == 0) {
        LIB_MsgBox(QStringLiteral("ECM500"));
        return -1;
    }
    if (wkr.text(1, 0) == QLatin1String("0")) {
        LIB_MsgBox(QStringLiteral("ECM501"));
        return -1;
    }
    const QString stored = wkr.text(0, 0);

    QString ticket;
    if (LIB_IsTicket(password, &ticket)) {
        // A ticket from a sibling module stands in for the password, once; a refused one
        // is a failed login like a wrong password, and always leaves its log row.
        const int redeemed = LIB_RedeemTicket(userNo, ticket);
        if (redeemed < 0)
            return failShown();
        // A refused ticket adds to the same count as a wrong password, but the message stays the
        // general one even if this attempt set the lock.
        if (redeemed == 0) {
            if (counting && countWrongPassword(userNo, n) < 0)
                return -1;
            logRefusedLogin(userNo, settings.station, QStringLiteral("登录凭证无效,登录失败"));
            LIB_MsgBox(QStringLiteral("ECM502"));
            return -1;
        }
    } else if (!LIB_PwdMatches(stored, password, !settings.rule.none, settings.digestMode)) {
        // Unlike a refused ticket, a wrong password leaves a log row only while counting is on.
        if (counting) {
            const int locked = countWrongPassword(userNo, n);
            // The failure has already been shown by countWrongPassword, so the login ends without
            // a second message.
            if (locked < 0)
                return -1;
            logRefusedLogin(userNo, settings.station, QStringLiteral("密码输入错误,登录失败"));
            LIB_MsgBox(locked ? QStringLiteral("E密码输入错误过多，账号被限制登录") + QString::number(m)
                        + QStringLiteral("分钟")
                              : QStringLiteral("ECM502"));
        } else {
            LIB_MsgBox(QStringLiteral("ECM502"));
        }
        return -1;
    }

    // A lock that another station set after this attempt read the counter stays.
    if (counting && haveRow
        && LIB_DB_Execute(QStringLiteral("delete from login_log where wkr_no=") + worker
               + QStringLiteral(" AND limit_login_time IS NULL"))
            < 0)
        return failShown();

    // Filled apart from the caller's state, since the queries below can still fail.
    LoginState s;
    s.userNo = userNo;
    // The password as the database holds it, not as typed; a login by ticket gets the same value.
    s.userPwd = stored;
    s.station = settings.station;
    s.termMode = settings.termMode;
    s.specialRight = wkr.text(2, 0) == QLatin1String("1");
    s.mail = wkr.text(3, 0);
    s.tele = wkr.text(4, 0);
    s.catalogLevel = wkr.text(5, 0);
    s.mustChangePwd = wkr.text(6, 0) == QLatin1String("1");

    // Lists the computers assigned to the worker, each with its location; the station has to be
    // among them.
    DbResult comps;
    if (LIB_DB_Select(QStringLiteral(" SELECT loca_comp_lst.comp_name, loca_comp_lst.location FROM "
                                     "USER_COMP_LST,LOCA_COMP_LST ")
                + QStringLiteral(" WHERE user_comp_lst.wkr_no=") + worker
                + QStringLiteral(" AND user_comp_lst.comp_name=loca_comp_lst.comp_name"),
            comps)
        < 0)
        return failShown();
    int found = -1;
    for (int r = 0; r < comps.rowCount && found < 0; ++r)
        if (comps.text(0, r).toUpper() == settings.station)
            found = r;
    // The super user may log in from a station that is not assigned.
    const bool superUser = userNo == g_strSuperUser;
    if (found < 0 && !superUser) {
        LIB_MsgBox(QStringLiteral("ECM503"));
        return -1;
    }
    s.location = found >= 0 ? comps.text(1, found) : QString();
    // Applies both when no station matched and when the matching one has no location; other
    // workers keep an empty location.
    if (superUser && s.location.isEmpty())
        s.location = QStringLiteral("99999");

    // Has to come after the location is settled, since the branch is looked up by it.
    if (settings.branchMode) {
        DbResult branch;
        if (LIB_DB_Select(
                QStringLiteral("select branch_id from location_lst where location=") + quoted(s.location),
                branch)
            < 0)
            return failShown();
        // Marks that the look-up was made, so an empty branchId means a location without a branch
        // rather than a branch not yet read.
        s.branchRead = true;
        s.branchId = branch.rowCount > 0 ? branch.text(0, 0) : QString();
    }

    if (LIB_DB_Select(QStringLiteral("SELECT user_auth_lst.modu_code") + QStringLiteral(" FROM user_auth_lst")
                + QStringLiteral(" WHERE user_auth_lst.wkr_no = ") + worker,
            s.right)
        < 0)
        return failShown();
    if (LIB_DB_Select(
            QStringLiteral("SELECT location FROM user_location WHERE wkr_no = ") + worker, s.userLoca)
        < 0)
        return failShown();

    // Every failure has returned before this point, so the caller never sees a half-filled state.
    state = s;
    return 0;
}

int LIB_UserLogin(const QString &userNo, const QString &password)
{
    LoginState state;
    const int ret = LIB_UserLoginWith(LIB_LoginSettings(), userNo, password, state);
    if (ret == 0)
        g_newLoginState = state;
    return ret;
}

const LoginState &LIB_NewLoginState()
{
    return g_newLoginState;
}

// The rule is applied to the password as typed. An unreadable rule counts as not met, after its
// error has been shown, so a change is then due as well.
bool LIB_PwdChangeDue(const QString &typedPassword, const LoginState &state)
{
    // A ticket is no password of the worker's: only the worker's own flag counts then.
    return state.mustChangePwd || (!LIB_IsTicket(typedPassword) && !blnCheckPwdRule(typedPassword));
}

bool LIB_ChangePwdWith(const PwdRule &rule, bool digestMode, const QString &userNo, const QString &newPwd,
    const QString &confirmPwd)
{
    // There is no rule text to quote in this case, so the call shows the error of the parameter
    // instead and returns false.
    if (rule.unreadable)
        return LIB_CheckPwdRuleShown(rule, newPwd);
    if (!blnCheckPwdRuleWith(rule, newPwd)) {
        LIB_MsgBox(QStringLiteral("E密码") + strPwdRuleTextWith(rule));
        return false;
    }
    if (newPwd != confirmPwd) {
        LIB_MsgBox(QStringLiteral("ECM510"));
        return false;
    }
    const QString worker = userNo.trimmed().toUpper();
    const QString stored = LIB_PwdStoredForm(newPwd.trimmed(), !rule.none, digestMode);
    if (LIB_DB_BeginTrans() < 0) {
        LIB_ShowError();
        return false;
    }
    // Password and flag change in one statement, so the demand to change the password ends exactly
    // when the new one is stored.
    if (LIB_DB_Execute(QStringLiteral(" UPDATE lib_worker SET password=") + quoted(stored)
            + QStringLiteral(", must_change_pwd='0' WHERE wkr_no=") + quoted(worker))
        < 0) {
        LIB_DB_Rollback();
        return false;
    }
    // A refused commit leaves the old password: saying it changed would lock the worker out.
    if (LIB_DB_Commit() < 0) {
        LIB_ShowError();
        LIB_DB_Rollback();
        return false;
    }
    LIB_MsgBox(QStringLiteral("I成功修改登录口令！"));
    return true;
}

bool LIB_ChangePwd(const QString &userNo, const QString &newPwd, const QString &confirmPwd)
{
    return LIB_ChangePwdWith(LIB_CurrentPwdRule(), LIB_PwdDigestMode(), userNo, newPwd, confirmPwd);
}

QString strGetComputerName()
{
    return QSysInfo::machineHostName();
}

// Besides the name it sets g_lngProcessId and g_lngSessionId, also when no client is found. An
// empty result makes LIB_SetStation fall back on this computer's name.
QString strGetClientName()
{
    g_lngProcessId = static_cast<long>(QCoreApplication::applicationPid());
    g_lngSessionId = static_cast<long>(::getsid(0));
    for (const char *name : { "SSH_CLIENT", "SSH_CONNECTION" }) {
        // Both variables begin with the client's address, followed by port numbers after a blank,
        // so the first word is enough.
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty())
            return value.section(u' ', 0, 0);
    }
    return qEnvironmentVariable("REMOTEHOST").trimmed();
}

// Words count from 1, with an empty text at 0. "-t  a b" with maxWords 2 gives "", "-t", "a": a
// run of blanks separates once, and the rest is dropped when the limit is reached. Quotes have no
// special meaning.
QStringList LIB_GetCmdArgsOf(const QString &commandLine, int maxWords)
{
    QStringList words { QString() };
    bool inWord = false;
    for (QChar ch : commandLine) {
        if (ch == u' ' || ch == u'\t') {
            inWord = false;
            continue;
        }
        if (!inWord) {
            if (words.size() - 1 >= maxWords)
                break;
            words.append(QString());
            inWord = true;
        }
        words.last() += ch;
    }
    return words;
}

QStringList LIB_GetCmdArgs(int maxWords)
{
    QStringList args = QCoreApplication::arguments();
    // Drops the program's own name, which Qt lists first.
    if (!args.isEmpty())
        args.removeFirst();
    // Joining and splitting again turns one argument that contains blanks into several words.
    return LIB_GetCmdArgsOf(args.join(u' '), maxWords);
}

QString LIB_OneTimePasswordText(const QString &workerNo, const QString &password)
{
    return QStringLiteral("工作人员：") + workerNo + QStringLiteral("\n初始口令：") + password
        + QStringLiteral("\n首次登录时须修改口令。\n");
}

QString LIB_FirstLoginFolder()
{
    // Index 4 is the LOG folder. The table is empty until LIB_ReadIniFile has filled it, and the
    // path is then built from the program folder directly.
    const QString folder = g_strSysPath[4];
    return folder.isEmpty() ? LIB_ProgramFolder() + QStringLiteral("LOG/") : folder;
}

// Returns the path written, or an empty text with the reason in error, which must not be null. The
// file name is appended as it is, so folder has to end in "/".
QString LIB_WriteFirstLoginFile(
    const QString &folder, const server::FirstWorkerNotice &notice, QString *error)
{
    const QString path = folder + QStringLiteral("first_login.txt");
    const QByteArray text = firstLoginText(notice);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1 cannot be created").arg(folder);
        return QString();
    }
    const QByteArray file = QFile::encodeName(path);
    // Never through whatever stands at the name: it is removed (a link itself, not its
    // target), and the file is created only where nothing stands, so a link planted in
    // between makes the write fail rather than land elsewhere.
    if (::unlink(file.constData()) != 0 && errno != ENOENT) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    // O_EXCL makes the call fail if anything stands at the name, and O_NOFOLLOW refuses a link
    // there.
    const int fd
        = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    // The mode does not depend on the umask; the text is on the disk before the worker is.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0
        && ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may change errno before the message is made.
    const int writeErrno = errno;
    ::close(fd);
    // A file cut short would hold an incomplete password text, so it is removed.
    if (!written) {
        ::unlink(file.constData());
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(writeErrno)));
        return QString();
    }
    // Syncing the folder puts the new name on the disk too, not just the content. A failure here
    // is passed over, since the file itself is already written.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return path;
}

// Installs a pair of functions: one writes the notice to the first-login file and returns its
// path, the other removes such a file by its path.
void LIB_RecordFirstWorkerInFile()
{
    server::setFirstWorkerRecorder(
        [](const server::FirstWorkerNotice &notice, platform::Database &, QString *error) {
            return LIB_WriteFirstLoginFile(LIB_FirstLoginFolder(), notice, error);
        },
        [](const QString &file) { QFile::remove(file); });
}

int LIB_ReportFirstWorker()
{
    // Takes the notice over from the server part; without a password in it there is nothing to
    // report.
    server::FirstWorkerNotice notice = server::takeFirstWorkerNotice();
    if (notice.password.isEmpty())
        return 0;
    QString error;
    // A notice that already names its file has been written by the recorder, and writing again
    // would only replace that file.
    if (notice.file.isEmpty())
        notice.file = LIB_WriteFirstLoginFile(LIB_FirstLoginFolder(), notice, &error);
    const QByteArray text = firstLoginText(notice);
    // Printed whether or not the file could be written, so the password still reaches someone when
    // the disk refuses it. The byte arrays made inside the call live until it returns, which keeps
    // their pointers valid.
    std::fprintf(stderr, "%s%s", text.constData(),
        !notice.file.isEmpty()
            ? (QStringLiteral("（另存于 ") + notice.file + QStringLiteral("，仅本用户可读）\n"))
                  .toUtf8()
                  .constData()
            : (QStringLiteral("（无法写入：") + error + QStringLiteral("）\n")).toUtf8().constData());
    std::fflush(stderr);
    // -1 means only that no file exists; the text has gone to stderr all the same.
    return notice.file.isEmpty() ? -1 : 0;
}
