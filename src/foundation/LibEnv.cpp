/*
 * Finds the program folder, lays it out for a new installation, loads the settings file into the
 * global connection values and folder table, and keeps the database password scrambled. Reading
 * and writing the settings both start from LIB_ProgramFolder, which makes its choice anew on each
 * call. On a new installation LIB_PrepareProgramFolder has to run before LIB_ReadIniFile, which
 * takes a missing settings file as an empty one and still succeeds. The password is scrambled on
 * its way into the file and unscrambled on its way out, so both directions depend on the same salt
 * length and key stream.
 */
#include "foundation/LibEnv.h"

#include "platform/IniFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

QString g_strDSN;
QString g_strDBUser;
QString g_strDBPwd;
QString g_strDBDriver;
QString g_strDBServer;
QString g_strDBDatabase;
QString g_strDBStmtTimeout;
QString g_strSysPath[11];

namespace {

const QString kIniName = QStringLiteral("telmos.ini");

// The scrambled form: "S1:", 8 hex digits of a random salt, then the password's UTF-8
// bytes XORed with a SHA-256 stream of the salt, in hex. The salt makes equal passwords
// look different; nothing secret is built in, so this only keeps the password from
// being read at a glance. The alphabet is safe in an INI value.
const QString kScramblePrefix = QStringLiteral("S1:");
// Also fixes where the password begins in a stored value; with another length the values already
// stored could no longer be read.
constexpr int kSaltBytes = 4;

// Joins SHA-256 results of 32 bytes, each over the fixed text, the salt and a block counter, and
// cuts them to length: 40 bytes take two blocks. A change to any of the three inputs makes stored
// passwords unreadable.
QByteArray keyStream(const QByteArray &salt, int length)
{
    QByteArray stream;
    for (quint32 block = 0; stream.size() < length; ++block) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(QByteArrayLiteral("serials-pwd"));
        h.addData(salt);
        const char counter[4] = { char(block >> 24), char(block >> 16), char(block >> 8), char(block) };
        h.addData(QByteArrayView(counter, 4));
        stream += h.result();
    }
    return stream.left(length);
}

// XOR with the same stream undoes itself, so this one function serves both scrambling and
// unscrambling.
QByteArray xorWith(const QByteArray &data, const QByteArray &salt)
{
    const QByteArray ks = keyStream(salt, int(data.size()));
    QByteArray out = data;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ ks[i]);
    return out;
}

// Checked before decoding because QByteArray::fromHex skips characters that are not hex instead of
// failing. An empty text passes, so the caller tests the length itself.
bool isHex(QStringView s)
{
    for (QChar c : s) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
                || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return s.size() % 2 == 0;
}

} // namespace

// The order decides: a given home wins without any check, and an executable folder with a settings
// file is used even when it is read-only. Without a user folder the executable's folder is all
// that is left.
QString LIB_ChooseProgramFolder(const QString &home, const QString &exeFolder, const QString &userFolder)
{
    if (!home.isEmpty())
        return home;
    if (QFileInfo::exists(QDir(exeFolder).filePath(kIniName)) || QFileInfo(exeFolder).isWritable()
        || userFolder.isEmpty())
        return exeFolder;
    return userFolder;
}

namespace {

QString userProgramFolder()
{
    // Qt builds this path from the organization and application names, so changing either one
    // moves the user's program folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString withSlash(QString folder)
{
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // cleanPath drops a trailing slash except for the root itself, so "/opt/a/../b/" comes here as
    // "/opt/b" and gets its slash back, while "/" must not get a second one.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Copies what is not there yet; false with the reason when a copy fails.
bool copyMissing(const QString &from, const QString &to, QString &error)
{
    if (QFileInfo::exists(to))
        return true;
    // QFile::copy does not create folders, so the target's folder has to be made first.
    if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to)) {
        error = QStringLiteral("无法把 %1 复制到 %2").arg(from, to);
        return false;
    }
    // copied from a folder of the system: the user's copy is the user's to edit
    QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
    return true;
}

} // namespace

QString LIB_ProgramFolder()
{
    return withSlash(LIB_ChooseProgramFolder(
        qEnvironmentVariable("SERIALS_HOME"), QCoreApplication::applicationDirPath(), userProgramFolder()));
}

int LIB_LayOutProgramFolder(const QString &folder, const QString &shippedFrom, QString &error)
{
    const QDir home(folder);
    // The settings file is written last, so its presence means that the steps before it succeeded.
    // A layout that broke off is taken up again by the next call, which keeps the files already
    // copied.
    if (QFileInfo::exists(home.filePath(kIniName)))
        return 0;
    for (const char *sub : { "BIN", "DOC", "CFG", "LOG", "TMP", "DAT" })
        if (!QDir().mkpath(home.filePath(QLatin1String(sub)))) {
            error = QStringLiteral("无法建立文件夹 %1").arg(home.filePath(QLatin1String(sub)));
            return -1;
        }
    const QDir shipped(shippedFrom);
    const QString cfg = shipped.filePath(QStringLiteral("CFG"));
    for (QDirIterator it(cfg, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        // The path relative to the shipped CFG is kept, so a file in CFG/BM lands in CFG/BM of the
        // new folder.
        const QString file = it.next();
        if (!copyMissing(
                file, home.filePath(QStringLiteral("CFG/") + QDir(cfg).relativeFilePath(file)), error))
            return -1;
    }
    const QString license = shipped.filePath(QStringLiteral("license.txt"));
    if (QFileInfo::exists(license)
        && !copyMissing(license, home.filePath(QStringLiteral("license.txt")), error))
        return -1;
    QSaveFile ini(home.filePath(kIniName));
    if (!ini.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("无法写入 %1").arg(ini.fileName());
        return -1;
    }
    // Set before the commit, while the text is still in the temporary file and not yet under its
    // final name.
    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ini.write("[LIB-DATA]\nLIB_SERVER=SERIALS\n\n[SERIALS]\nDRIVER=QSQLITE\nDATABASE=DAT/serials.db\n"
              "DSN=serials\nSERVER=\nUID=\nPWD=\n");
    // Errors of the writes above show up here; the file does not appear under its name unless the
    // commit succeeds.
    if (!ini.commit()) {
        error = QStringLiteral("无法写入 %1").arg(ini.fileName());
        return -1;
    }
    return 0;
}

int LIB_PrepareProgramFolder(QString &error)
{
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QString user = userProgramFolder();
    const QString chosen = LIB_ChooseProgramFolder(qEnvironmentVariable("SERIALS_HOME"), exeFolder, user);
    // Both paths are compared uncleaned, as the choice returned them. SERIALS_HOME set to exactly
    // the user's folder therefore has it laid out too.
    if (chosen != user || user.isEmpty())
        return 0;
    return LIB_LayOutProgramFolder(chosen, exeFolder, error);
}

QString LIB_ScramblePassword(const QString &plain)
{
    // An empty password stays an empty value, without prefix or salt.
    if (plain.isEmpty())
        return QString();
    QByteArray salt(kSaltBytes, '\0');
    for (char &b : salt)
        b = char(QRandomGenerator::system()->bounded(256));
    // The salt goes first and unchanged, since unscrambling needs it. A password of 5 bytes gives
    // 3 + 2 * (4 + 5) = 21 characters.
    return kScramblePrefix + QString::fromLatin1((salt + xorWith(plain.toUtf8(), salt)).toHex().toUpper());
}

QString LIB_UnscramblePassword(const QString &stored)
{
    // Whatever is not in the scrambled form, a password typed in as plain text included, reads as
    // empty.
    if (!stored.startsWith(kScramblePrefix))
        return QString();
    const QStringView hex = QStringView(stored).mid(kScramblePrefix.size());
    // Eight digits, the salt alone, are the least accepted and give an empty password.
    if (!isHex(hex) || hex.size() < 2 * kSaltBytes)
        return QString();
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    const QByteArray salt = bytes.left(kSaltBytes);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString plain = decode(xorWith(bytes.mid(kSaltBytes), salt));
    // Bytes that are not valid UTF-8 after the XOR point to a damaged value and give no password
    // at all.
    return decode.hasError() ? QString() : plain;
}

// Index 0 is the program folder, 1 to 6 the folders below it, 7 to 10 those below CFG. The second
// loop builds on index 3, so it has to follow the first.
void LIB_FillSysPath(const QString &programFolder)
{
    static const char *const below0[] = { "BIN/", "DOC/", "CFG/", "LOG/", "TMP/", "DAT/" };
    static const char *const belowCfg[] = { "BM/BaseParam/", "BM/CardParam/", "BM/Template/", "BM/Z3950/" };
    g_strSysPath[0] = programFolder;
    for (int i = 0; i < 6; ++i)
        g_strSysPath[1 + i] = g_strSysPath[0] + QLatin1String(below0[i]);
    for (int i = 0; i < 4; ++i)
        g_strSysPath[7 + i] = g_strSysPath[3] + QLatin1String(belowCfg[i]);
}

QString LIB_SettingsFilePath()
{
    return LIB_ProgramFolder() + kIniName;
}

// Changes the settings file only; g_strDBPwd keeps its value until LIB_ReadIniFile runs again.
int LIB_WriteDbPassword(const QString &plain, QString &error)
{
    const QString path = LIB_SettingsFilePath();
    const QString server
        = platform::iniReadString(path, QStringLiteral("LIB-DATA"), QStringLiteral("LIB_SERVER"));
    if (server.isEmpty()) {
        error = QStringLiteral("%1: LIB-DATA/LIB_SERVER names no server section").arg(path);
        return -1;
    }
    const QString scrambled = LIB_ScramblePassword(plain);
    // The limit applies to the scrambled form, which is 11 characters plus two for each UTF-8 byte
    // of the password.
    if (scrambled.size() > platform::kIniValueMax) {
        error = QStringLiteral("the password is too long for the settings file");
        return -1;
    }
    // The file now holds a password: for its owner's eyes only.
    if (platform::iniWriteString(path, server, QStringLiteral("PWD"), scrambled, true) < 0) {
        error = QStringLiteral("%1 cannot be written").arg(path);
        return -1;
    }
    return 0;
}

int LIB_ReadIniFile()
{
    try {
        const QString folder = LIB_ProgramFolder();
        platform::IniFile ini;
        ini.load(folder + kIniName); // a missing file reads as empty

        const QString server = ini.value(QStringLiteral("LIB-DATA"), QStringLiteral("LIB_SERVER"));
        // Without a server name every connection value becomes empty and the function still
        // returns 0, so success does not mean that a database is configured.
        auto read = [&](const char *key) {
            return server.isEmpty() ? QString() : ini.value(server, QString::fromLatin1(key));
        };
        g_strDBDriver = read("DRIVER");
        g_strDSN = read("DSN");
        g_strDBServer = read("SERVER");
        g_strDBUser = read("UID");
        g_strDBPwd = LIB_UnscramblePassword(read("PWD"));
        g_strDBDatabase = read("DATABASE");
        g_strDBStmtTimeout = read("STATEMENT_TIMEOUT");

        // Comes after the settings, so an exception while reading them leaves the folder table as
        // it was.
        LIB_FillSysPath(folder);
        return 0;
    } catch (...) {
        QApplication::beep();
        return -1;
    }
}
