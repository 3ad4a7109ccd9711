/*
 * Checks that INI text is read by fixed rules and that writing one key leaves the rest of the file
 * alone. The read tests put known bytes on disk, then compare an `IniFile` loaded from them, or
 * the free functions that take a path, with expected values. The write tests go the other way:
 * they call `iniWriteString`, compare the whole file with the expected content, and in several
 * cases read the value back. Files live in a `QTemporaryDir` owned by the test, so tests share no
 * state and can run in any order.
 */
#include "platform/IniFile.h"

#include "platform/Codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Opens without `QIODevice::Text`, so CR bytes survive and a comparison can tell CRLF from LF. The
// marker keeps a file that can't be opened distinct from an empty one. Decoding is always UTF-8,
// so GBK content has to be compared through `fileBytes` instead.
QString fileText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

// Returns void because `ASSERT_TRUE` needs that; on failure it leaves only this helper, and a test
// that called it goes on. Old content is truncated, and `f` is closed on return, so the next
// reader sees all the bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct IniRead : ::testing::Test
{
    // Must be declared before `path`, whose initializer calls it. The directory and its files are
    // removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("p.ini"));
    void SetUp() override
    {
        // The leading bytes are the UTF-8 byte order mark. The hex escape ends there only because
        // `;` is not a hex digit; a letter from A to F in its place would be taken into the
        // escape.
        const QByteArray text = "\xEF\xBB\xBF; settings\n"
                                "[LIB-DATA]\n"
                                "  LIB_SERVER = Serials  \n"
                                "   ; indented comment\n"
                                "\n"
                                "[ Serials ]\r\n"
                                "DRIVER=QSQLITE\r\n"
                                "dsn=serials\n"
                                "Pwd=\"quoted value\"\n"
                                "EMPTY=\n"
                                "NOEQUALS\n"
                                "URL=a=b;c  ; not a comment\n"
                                "DUP=first\n"
                                "DUP=second\n"
                                "LONG="
            + QByteArray(300, 'x')
            + "\n"
              "LONGCN="
            + QString(300, QChar(0x4E2D)).toUtf8()
            + "\n"
              "[serials]\n"
              "DRIVER=from a repeated section\n"
              "EXTRA=also ignored\n"
              "[中文]\n"
              "键=值\n";
        writeFile(path, text);
    }
};

TEST_F(IniRead, ValuesByTheProfileRules)
{
    struct Case
    {
        const char *section;
        const char *key;
        QString expected;
    };
    // Names match without regard to case, blanks around names and values are dropped, and so is
    // the pair of quotes around a value. Only the first `=` splits a line, so `URL=a=b;c  ; not a
    // comment` keeps everything after it. The first `DUP` wins, and the second `[serials]` adds
    // nothing, hence the empty `EXTRA`. `LONGCN` holds 300 characters, 900 bytes in UTF-8, and
    // yields 255 characters, so the limit counts characters, not bytes.
    const Case cases[] = {
        { "LIB-DATA", "LIB_SERVER", QStringLiteral("Serials") },
        { "lib-data", "lib_server", QStringLiteral("Serials") },
        { "SERIALS", "driver", QStringLiteral("QSQLITE") },
        { "Serials", "DSN", QStringLiteral("serials") },
        { "Serials", "PWD", QStringLiteral("quoted value") },
        { "Serials", "EMPTY", QString() },
        { "Serials", "NOEQUALS", QString() },
        { "Serials", "URL", QStringLiteral("a=b;c  ; not a comment") },
        { "Serials", "DUP", QStringLiteral("first") },
        { "Serials", "EXTRA", QString() },
        { "Serials", "LONG", QString(255, QLatin1Char('x')) },
        { "Serials", "LONGCN", QString(255, QChar(0x4E2D)) },
        { "Serials", "MISSING", QString() },
        { "NoSuchSection", "DRIVER", QString() },
        { "中文", "键", QStringLiteral("值") },
        { "", "DRIVER", QString() },
    };
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    for (const Case &c : cases) {
        const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
        // `QString()` compares equal to an empty string, so this does not tell a missing key from
        // one with an empty value.
        EXPECT_EQ(ini.value(section, key), c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(iniReadString(path, section, key), c.expected) << c.section << "/" << c.key;
    }
}

TEST_F(IniRead, KeysAndEntriesOfASection)
{
    IniFile ini;
    ini.load(path);
    // Keys come in file order with the spelling of the file. `DUP` is listed once, and `NOEQUALS`
    // counts as a key although it has no `=`.
    EXPECT_EQ(ini.keys(QStringLiteral("serials")),
        (QStringList { "DRIVER", "dsn", "Pwd", "EMPTY", "NOEQUALS", "URL", "DUP", "LONG", "LONGCN" }));
    EXPECT_EQ(iniReadKeys(path, QStringLiteral("LIB-DATA")), QStringList { "LIB_SERVER" });
    EXPECT_TRUE(iniReadKeys(path, QStringLiteral("none")).isEmpty());
    // The repeated `[serials]` gives no second entry; the first header's spelling stays, without
    // its inner blanks.
    EXPECT_EQ(ini.sections(), (QStringList { "LIB-DATA", "Serials", QStringLiteral("中文") }));
    const auto entries = ini.entries(QStringLiteral("Serials"));
    ASSERT_EQ(entries.size(), 9);
    // Entries follow the order of `keys`: index 6 is `DUP` with its first value, index 7 is
    // `LONG`, already cut to the limit.
    EXPECT_EQ(entries.at(6).second, QStringLiteral("first"));
    EXPECT_EQ(entries.at(7).second.size(), kIniValueMax);
    EXPECT_TRUE(ini.hasSection(QStringLiteral("SERIALS")));
    // A name that is only a prefix of a section's name must not match it.
    EXPECT_FALSE(ini.hasSection(QStringLiteral("SERIAL")));
}

TEST(IniReadMissing, MissingFileReadsAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.ini"));
    IniFile ini;
    // Only `load` reports the missing file. The path functions return empty results, the same as
    // for a missing key or section.
    EXPECT_FALSE(ini.load(path));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(iniReadString(path, QStringLiteral("LIB-DATA"), QStringLiteral("LIB_SERVER")), QString());
    EXPECT_TRUE(iniReadKeys(path, QStringLiteral("LIB-DATA")).isEmpty());
}

TEST(IniReadText, KeysBeforeAnySectionAreNotRead)
{
    const IniFile ini = IniFile::fromText(QStringLiteral("A=1\n[s]\nB=2\n"));
    // An empty section name must not reach keys that stand above the first header.
    EXPECT_EQ(ini.value(QString(), QStringLiteral("A")), QString());
    EXPECT_EQ(ini.value(QStringLiteral("s"), QStringLiteral("B")), QStringLiteral("2"));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A settings file as a Windows workstation of the suite writes it: GBK, CRLF, a
// comment in Chinese, and one line that ends in a bare LF.
QByteArray gbkSettings()
{
    return codec::toGbk(u"; 期刊系统设置\r\n"
                        u"[LIB-DATA]\r\n"
                        u"LIB_SERVER=期刊库\r\n"
                        u"\r\n"
                        u"[期刊库]\r\n"
                        u"DRIVER=QSQLITE\n"
                        u"DATABASE=DAT/期刊.db\r\n"
                        u"PWD=旧\r\n"
                        u"DSN=期刊\r\n");
}

TEST(IniReadText, GbkFileIsReadAsGbkAndUtf8AsUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    // Derived from the GBK bytes, so all three files hold the same text and differ only in
    // encoding and byte order mark.
    const QByteArray utf8 = codec::fromGbk(gbkSettings()).toUtf8();
    for (const QByteArray &bytes : { gbkSettings(), utf8, QByteArray("\xEF\xBB\xBF") + utf8 }) {
        writeFile(path, bytes);
        EXPECT_EQ(iniReadString(path, QStringLiteral("LIB-DATA"), QStringLiteral("LIB_SERVER")),
            QStringLiteral("期刊库"));
        EXPECT_EQ(iniReadString(path, QStringLiteral("期刊库"), QStringLiteral("DATABASE")),
            QStringLiteral("DAT/期刊.db"));
        // This value sits on the line that ends in a bare LF, so it also shows that mixed line
        // ends are split correctly.
        EXPECT_EQ(iniReadString(path, QStringLiteral("期刊库"), QStringLiteral("DRIVER")),
            QStringLiteral("QSQLITE"));
    }
}

struct IniWrite : ::testing::Test
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("w.ini"));
};

TEST_F(IniWrite, SetsOneKeyKeepingEveryOtherLine)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        const char *section;
        const char *key;
        const char *value;
        QByteArray after;
    };
    // A replaced line takes the caller's spelling of the key, so `PWD=old` becomes `pwd=new`,
    // while the header `[A]` and the `PWD` under `[B]` stay. An added key goes after the section's
    // last non-blank line, ahead of the blank line before `[B]`. When the last line lacks a line
    // end, it gets one before the blank line and the new section.
    const Case cases[] = {
        { "replace", "; top\n[A]\nx=1\nPWD=old\ny=2\n[B]\nPWD=b\n", "a", "pwd", "new",
            "; top\n[A]\nx=1\npwd=new\ny=2\n[B]\nPWD=b\n" },
        { "append to section", "[A]\nx=1\n\n[B]\ny=2\n", "A", "PWD", "p", "[A]\nx=1\nPWD=p\n\n[B]\ny=2\n" },
        { "new section", "[A]\nx=1", "S", "PWD", "p", "[A]\nx=1\n\n[S]\nPWD=p\n" },
        { "keeps CRLF", "[A]\r\nPWD=1\r\nz=3\r\n", "A", "PWD", "2", "[A]\r\nPWD=2\r\nz=3\r\n" },
        { "commented key is not the key", "[A]\n;PWD=c\n", "A", "PWD", "v", "[A]\n;PWD=c\nPWD=v\n" },
        { "chinese", "[中]\n键=旧\n", "中", "键", "新值", "[中]\n键=新值\n" },
    };
    for (const Case &c : cases) {
        writeFile(path, c.before);
        EXPECT_EQ(iniWriteString(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                      QString::fromUtf8(c.value)),
            0)
            << c.name;
        EXPECT_EQ(fileText(path), QString::fromUtf8(c.after)) << c.name;
        EXPECT_EQ(iniReadString(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
            QString::fromUtf8(c.value))
            << c.name;
    }
}

TEST_F(IniWrite, NewFileIsPrivateAndExistingPermissionsStay)
{
    ASSERT_EQ(iniWriteString(path, QStringLiteral("S"), QStringLiteral("PWD"), QStringLiteral("x")), 0);
    // In a new file the section starts at the top, with no blank line before it.
    EXPECT_EQ(fileText(path), QStringLiteral("[S]\nPWD=x\n"));
    const QFile::Permissions otherAccess
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(path) & otherAccess, QFile::Permissions());

    // Group read is granted here so that the second write has something to preserve; a write that
    // applied the new-file permissions again would drop it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_EQ(iniWriteString(path, QStringLiteral("S"), QStringLiteral("PWD"), QStringLiteral("y")), 0);
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadGroup);
}

TEST_F(IniWrite, GbkFileIsWrittenBackInGbkWithEveryOtherLineAsItWas)
{
    struct Case
    {
        const char *name;
        const char *section, *key, *value;
        QByteArray expected; // the GBK file's bytes after the write
    };
    const QByteArray before = gbkSettings();
    // Builds an expected file by swapping one piece of text in a fresh copy of `before`, so the
    // cases don't affect each other. The lambda returns by value, although `replace` returns a
    // reference to the local `b`.
    auto replaced = [&](const char *from, const QString &to) {
        QByteArray b = before;
        return b.replace(codec::toGbk(QString::fromUtf8(from)), codec::toGbk(to));
    };
    // Added lines end in CRLF even though the `DRIVER` line has a bare LF, and that line must keep
    // its LF. Comparing raw bytes also catches a file that was converted to UTF-8 on the way.
    const Case cases[] = {
        { "replace", "期刊库", "PWD", "新口令", replaced("PWD=旧\r\n", QStringLiteral("PWD=新口令\r\n")) },
        { "new key", "LIB-DATA", "备注", "中文",
            replaced("LIB_SERVER=期刊库\r\n", QStringLiteral("LIB_SERVER=期刊库\r\n备注=中文\r\n")) },
        { "new section", "新节", "K", "值", before + codec::toGbk(u"\r\n[新节]\r\nK=值\r\n") },
    };
    for (const Case &c : cases) {
        writeFile(path, before);
        ASSERT_EQ(iniWriteString(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                      QString::fromUtf8(c.value)),
            0)
            << c.name;
        EXPECT_EQ(fileBytes(path), c.expected) << c.name;
        EXPECT_EQ(iniReadString(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
            QString::fromUtf8(c.value))
            << c.name;
    }

    // A text GBK cannot carry is refused, and the file stays as it was.
    writeFile(path, before);
    EXPECT_EQ(iniWriteString(path, QStringLiteral("期刊库"), QStringLiteral("PWD"), QStringLiteral("😀")), -1);
    EXPECT_EQ(fileBytes(path), before);
    // In a UTF-8 file the same text goes in as UTF-8.
    writeFile(path, "[S]\nPWD=1\n");
    // The file is plain ASCII before this write, which is valid in both encodings, so this also
    // pins down that such a file is treated as UTF-8.
    ASSERT_EQ(iniWriteString(path, QStringLiteral("S"), QStringLiteral("PWD"), QStringLiteral("😀")), 0);
    EXPECT_EQ(fileBytes(path), QStringLiteral("[S]\nPWD=😀\n").toUtf8());
}

TEST_F(IniWrite, OwnerOnlyTakesEveryOtherAccessAway)
{
    writeFile(path, "[S]\nPWD=1\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The last argument asks for owner-only access; without it, the read bits for group and others
    // set above would stay on an existing file.
    ASSERT_EQ(iniWriteString(path, QStringLiteral("S"), QStringLiteral("PWD"), QStringLiteral("2"), true), 0);
    // Qt reports the current user's access in separate `User` flags beside the `Owner` ones, so
    // they are masked out before the exact comparison.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(fileBytes(path), QByteArray("[S]\nPWD=2\n"));
}

TEST_F(IniWrite, RefusesWhatWouldBreakTheFile)
{
    writeFile(path, "[S]\nPWD=1\n");
    struct Case
    {
        QString section, key, value;
    };
    // A line break in a value would start a new line in the file. A key `P=D` would read back as
    // key `P` with value `D=a`, since the first `=` splits. A blank key is empty once trimmed, and
    // keys outside a section can't be read.
    const Case cases[] = {
        { QStringLiteral("S"), QStringLiteral("PWD"), QStringLiteral("a\nb") },
        { QStringLiteral("S"), QStringLiteral("PWD"), QStringLiteral("a\rb") },
        { QStringLiteral("S"), QStringLiteral("P=D"), QStringLiteral("a") },
        { QStringLiteral("S"), QStringLiteral(" "), QStringLiteral("a") },
        { QString(), QStringLiteral("PWD"), QStringLiteral("a") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(iniWriteString(path, c.section, c.key, c.value), -1) << c.key.toStdString();
        // Checked after each refusal, since returning -1 is not enough: the file must be untouched
        // too.
        EXPECT_EQ(fileText(path), QStringLiteral("[S]\nPWD=1\n"));
    }
    // Missing parent directories are not created; the write fails with the same -1.
    EXPECT_EQ(iniWriteString(dir.filePath(QStringLiteral("no/such/dir/x.ini")), QStringLiteral("S"),
                  QStringLiteral("K"), QStringLiteral("v")),
        -1);
}

} // namespace
