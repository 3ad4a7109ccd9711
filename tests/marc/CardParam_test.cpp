/*
 * Checks the loaders for card and spine-label settings, from the reading of single values up to
 * the compose file that names three profile files. Most tests build a valid profile in memory as
 * ProfileText, change one or more keys, write it as GBK into a temporary directory and load it
 * from there. The loaders return 0 or -1 and fill g_udtCardParam, g_udtCardParagraphs and
 * g_udtLabelParam. The CardFiles fixture points the global paths at that directory and resets
 * these tables, so it must have run before a loader is called. Fault tests also read the day's log
 * file.
 */
#include "support/TestData.h"

#include "foundation/DailyLog.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "marc/CardParam.h"
#include "marc/LabelParam.h"
#include "marc/ProfileValues.h"
#include "platform/Codec.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// section -> key -> value, written in file order as a GBK profile file.
using ProfileText = QList<QPair<QString, QList<QPair<QString, QString>>>>;

// Replaces the value where the key exists and otherwise appends it, making the section if needed.
// A test can thus override a key of a valid profile without writing it twice: setting CompressLine
// to "abc" takes the place of its "5". Names are compared exactly, with case.
void setValue(ProfileText &p, const QString &section, const QString &key, const QString &value)
{
    for (auto &s : p)
        if (s.first == section) {
            for (auto &kv : s.second)
                if (kv.first == key) {
                    kv.second = value;
                    return;
                }
            s.second.append({ key, value });
            return;
        }
    p.append({ section, { { key, value } } });
}

// Takes out the key but leaves its section, which is still written as a bare header when it has no
// keys left.
void removeKey(ProfileText &p, const QString &section, const QString &key)
{
    for (auto &s : p)
        if (s.first == section)
            s.second.removeIf([&](const auto &kv) { return kv.first == key; });
}

// Empty text counts as success, since a write of 0 bytes passes the >= 0 test; the empty compose
// file depends on this. Truncating lets a test write the same name again with shorter text.
bool writeGbk(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(codec::toGbk(text)) >= 0;
}

bool writeProfile(const QString &path, const ProfileText &p)
{
    QString text;
    for (const auto &s : p) {
        text += QLatin1Char('[') + s.first + QStringLiteral("]\r\n");
        for (const auto &kv : s.second)
            text += kv.first + QLatin1Char('=') + kv.second + QStringLiteral("\r\n");
    }
    return writeGbk(path, text);
}

// A card base file with every key that must be numeric, valued by its position.
ProfileText validCardBase()
{
    ProfileText p;
    // The place in this list is the index of the kind in the loaded arrays: Title is 1, Series is
    // 4.
    const QStringList kinds = { "Main", "Title", "Author", "Subject", "Series" };
    const QStringList formats = { "CN", "US" };
    setValue(p, "BaseParam", "Line", "12");
    setValue(p, "BaseParam", "Colum", "30");
    setValue(p, "BaseParam", "OmitChar", "...");
    setValue(p, "BaseParam", "SectionChar", ".—");
    setValue(p, "BaseParam", "SepChar", "/");
    for (const char *k : { "YornIndex", "ChinesePy", "ChineseUpcase", "PyMaxLine" })
        setValue(p, "CardStock", k, "1");
    for (int i = 0; i < 5; ++i) {
        const QString w = kinds[i];
        setValue(p, "CardStock", w + "Name", w + "卡");
        setValue(p, "CardStock", "Print" + w, QString::number(i));
        // Kind i gets 10 + i, so a value stored under the wrong kind shows: Series must read 14.
        for (const char *stem : { "BaseNumber", "Continue", "Note", "Trace", "Sumary", "ISBN" })
            setValue(p, "CardStock", w + stem, QString::number(10 + i));
        // Quarters are exact in binary, so the loaded float can be compared with == (3.25 for
        // Subject).
        setValue(p, "CardStock", w + "CardIndex", QString::number(i) + ".25");
    }
    for (const QString &f : formats) {
        setValue(p, "Classification", f + "PrintDocType", "1");
        // "05" is shorter than a tag and has to come back padded to three characters.
        setValue(p, "Classification", f + "FieldTag", f == "CN" ? "690" : "05");
        // Two letters on purpose: the member holds one, so the load must keep the "a" and drop the
        // "b".
        setValue(p, "Classification", f + "ClassSubfldId", "ab");
        setValue(p, "Classification", f + "AccessSubfldId", "b");
    }
    for (const char *k : { "PrintClassRow", "PrintClassCol", "MaxCharactor", "MaxLineChar", "MaxLine" })
        setValue(p, "Classification", k, "4");
    setValue(p, "Classification", "LineReturn", "/");
    setValue(p, "Classification", "ClassOnly", "0");
    setValue(p, "Classification", "FontSize", "9");
    for (const char *k : { "LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "IndentionSpace",
             "PrintBorder", "CompressLine" })
        setValue(p, "Dimensions", k, "5");
    setValue(p, "Heading", "HeadingLine", "1");
    setValue(p, "Heading", "HeadingUpCase", "0");
    // Starts at 1 because Main has no heading. That leaves four headings per format, stored CN
    // first: USSeries lands in slot 4 + 3 = 7.
    for (const QString &f : formats)
        for (int i = 1; i < 5; ++i)
            setValue(p, f + "Heading", kinds[i] + "Heading", f + kinds[i]);
    setValue(p, "PrintFooter", "FootLine", "2");
    for (const QString &f : formats) {
        setValue(p, "PrintFooter", f + "PrintFooter", "1");
        // Each footer is a number and a text parted by a comma. Three per format make the third US
        // footer slot 3 + 2 = 5, with number 3 and text "US".
        for (int l = 1; l <= 3; ++l)
            setValue(
                p, f + "Footer", QStringLiteral("Footer0%1").arg(l), QStringLiteral("%1,%2").arg(l).arg(f));
        setValue(p, "SpecialSection", f + "Note", f + "note");
        setValue(p, "SpecialSection", f + "ISBN", f + "isbn");
        setValue(p, "SpecialSection", f + "Summary", f + "summary");
        setValue(p, "Tracing", f + "TraceID", "I,II");
        setValue(p, "Tracing", f + "SubTraceID", "1,2,3");
        setValue(p, "Tracing", f + "TraceOmitLead", "0");
        for (int i = 1; i < 5; ++i)
            setValue(p, f + "TracingList", kinds[i] + "Trace", f + "list" + kinds[i]);
    }
    for (const char *k : { "HoldingYorn", "PrintRow", "PrintCol", "HoldingMax" })
        setValue(p, "Holding", k, "3");
    return p;
}

// Gives each test its own directory for profiles and log, with the global paths pointing into it
// and the parameter tables reset.
class CardFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The paths are global to the whole test program, so they are kept here for TearDown to
        // put back.
        for (int i = 0; i < 11; ++i)
            m_saved[i] = g_strSysPath[i];
        // The trailing slash matters, because path() simply joins a directory and a file name.
        LIB_FillSysPath(m_dir.path() + QLatin1Char('/'));
        // Opening a file for writing does not create its directory, so both the profile directory
        // and the log directory are made beforehand.
        ASSERT_TRUE(QDir().mkpath(LIB_GetEnv(18).toString()));
        ASSERT_TRUE(QDir().mkpath(g_strSysPath[4]));
        // The tables outlive a test. Without the reset, a test could pass on values that an
        // earlier one had loaded.
        g_udtCardParam = CardParam();
        g_udtCardParagraphs = {};
        g_udtLabelParam = LabelParam();
    }
    void TearDown() override
    {
        for (int i = 0; i < 11; ++i)
            g_strSysPath[i] = m_saved[i];
    }
    QString path(const QString &name) const { return LIB_GetEnv(18).toString() + name; }
    // Gives the lines of today's log, or none if there is no log file, so an empty result also
    // means that nothing was logged. The log is read as UTF-8, unlike the GBK profiles.
    QStringList logLines() const
    {
        QFile f(LIB_LogFileName(g_strSysPath[4], QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Writes the profile over the earlier base.ini and loads it. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    int loadBase(const ProfileText &p)
    {
        EXPECT_TRUE(writeProfile(path("base.ini"), p));
        return intLoadCardBaseParam(path("base.ini"));
    }
    int loadFields(const ProfileText &p)
    {
        EXPECT_TRUE(writeProfile(path("field.ini"), p));
        return intLoadCardFieldParam(path("field.ini"));
    }

    QTemporaryDir m_dir;
    QString m_saved[11];
};

// Compares the two ways to read a 16-bit number. number() takes the leading part, skips blanks
// inside it and gives 0 where no number starts; integer() demands that the whole text is a number.
// Both refuse values out of range.
TEST(ProfileValue, NumberIntegerAndRealKinds)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. By the same rule 32767.5
    // becomes 32768, one too many for qint16, so it is refused. "&H1F" is 16 + 15 = 31 and "&o17"
    // is 8 + 7 = 15.
    const struct
    {
        const char *text;
        std::optional<qint16> number, integer;
    } cases[] = {
        { "12", 12, 12 },
        { " 12 ", 12, 12 },
        { "2.5", 2, 2 },
        { "3.5", 4, 4 },
        { "-2.5", -2, -2 },
        { "30mm", 30, std::nullopt },
        { "1 2", 12, std::nullopt },
        { "1\t2\n3", 123, std::nullopt },
        { "&H1F", 31, std::nullopt },
        { "&o17", 15, std::nullopt },
        { "mm", 0, std::nullopt },
        { "", 0, std::nullopt },
        { "32767", 32767, 32767 },
        { "32767.5", std::nullopt, std::nullopt },
        { "-32768", -32768, -32768 },
        { "40000", std::nullopt, std::nullopt },
        { "1e3", 1000, 1000 },
        { "1,5", 1, std::nullopt },
    };
    for (const auto &c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(profilevalue::number(t), c.number) << c.text;
        EXPECT_EQ(profilevalue::integer(t), c.integer) << c.text;
    }
    // Keeps the fraction, where number() would round.
    EXPECT_DOUBLE_EQ(profilevalue::leadingNumber("62.5"), 62.5);
    EXPECT_EQ(profilevalue::real(" 1.25 "), 1.25f);
    EXPECT_EQ(profilevalue::real("1.25x"), std::nullopt);
    EXPECT_EQ(profilevalue::real(""), std::nullopt);
    // Fixed texts are padded with blanks or cut to the given length.
    EXPECT_EQ(profilevalue::fixedText("ab", 3), "ab ");
    EXPECT_EQ(profilevalue::fixedText("abcd", 3), "abc");
}

TEST(ProfileValue, ValuesAreCutAt255BytesOfTheirGbkForm)
{
    const QString ascii(300, QLatin1Char('x'));
    const QString chinese = QString(200, QChar(0x4E2D));
    const auto file = platform::IniFile::fromText("[s]\nascii=" + ascii + "\nzh=" + chinese + "\n");
    // The file has [s] and ascii in small letters, so this also shows that section and key are
    // found without regard to case.
    EXPECT_EQ(profilevalue::read(file, "S", "ASCII"), ascii.left(255));
    // 127 Chinese characters take 254 bytes; half a character is not kept
    EXPECT_EQ(profilevalue::read(file, "s", "zh"), chinese.left(127));
}

TEST(CardField, FieldValueSyntax)
{
    CardField f;
    // The text is a three-character tag, a digit, a blank, the entries and a closing semicolon. An
    // entry is a code, a blank and four texts, each ended by a bar. Here "a" has four empty texts
    // and "e" has ": ", "x", "y" and "z"; the blank after the colon belongs to the text.
    ASSERT_TRUE(blnParseCardField("2001 a ||||e : |x|y|z|;", f));
    EXPECT_EQ(f.Tag, "200");
    EXPECT_EQ(f.Digit, 1);
    ASSERT_EQ(f.SubCount, 2);
    ASSERT_EQ(f.Subs.size(), 2);
    EXPECT_EQ(f.Subs[0].Code, "a");
    EXPECT_EQ(f.Subs[0].Text1, "");
    EXPECT_EQ(f.Subs[1].Code, "e");
    EXPECT_EQ(f.Subs[1].Text1, ": ");
    EXPECT_EQ(f.Subs[1].Text2, "x");
    EXPECT_EQ(f.Subs[1].Text3, "y");
    EXPECT_EQ(f.Subs[1].Text4, "z");

    // exactly six characters: tag and digit, no entries
    ASSERT_TRUE(blnParseCardField("2100 ;", f));
    EXPECT_EQ(f.Tag, "210");
    EXPECT_EQ(f.SubCount, 0);
    // The same f still held two entries from the parse above, so this also shows that a parse
    // drops the old ones.
    EXPECT_TRUE(f.Subs.isEmpty());
    // trailing blanks end the entries
    ASSERT_TRUE(blnParseCardField("2050 a .|||| ;", f));
    EXPECT_EQ(f.SubCount, 1);
    EXPECT_EQ(f.Subs[0].Text1, ".");

    // In turn: five characters, one too few; no text; a digit that is not a number; three bars
    // instead of four; no bars; a second entry that breaks off after one bar.
    for (const char *bad : { "2100;", "", "200x a ||||;", "2000 a |||;", "2000 a;", "2000 a ||||b|;" })
        EXPECT_FALSE(blnParseCardField(QString::fromUtf8(bad), f)) << bad;
}

TEST_F(CardFiles, CardBaseMembersAsTheirKindsSay)
{
    ASSERT_EQ(loadBase(validCardBase()), 0);
    const CardParam &p = g_udtCardParam;
    EXPECT_EQ(p.Line, 12);
    EXPECT_EQ(p.Colum, 30);
    EXPECT_EQ(p.SectionChar, ".— ");
    EXPECT_EQ(p.Name[1], "Title卡");
    // Print was written as the index of the kind, so the array must count from 0 to 4.
    EXPECT_EQ(p.Print, (std::array<qint16, 5> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(p.Sumary[4], 14);
    EXPECT_EQ(p.CardIndex[3], 3.25f);
    EXPECT_EQ(p.FieldTag[1], "05 ");
    EXPECT_EQ(p.ClassSubfldId[0], "a");
    EXPECT_EQ(p.LineReturn, "/");
    EXPECT_EQ(p.CompressLine, 5);
    EXPECT_EQ(p.Heading[0], "CNTitle");
    EXPECT_EQ(p.Heading[7], "USSeries");
    EXPECT_EQ(p.FooterNumber[5], 3);
    EXPECT_EQ(p.FooterText[5], "US");
    EXPECT_EQ(p.TraceID[0], "I");
    EXPECT_EQ(p.TraceID[1], "II");
    EXPECT_EQ(p.TraceID[2], "");
    // Each format has ten slots, so slot 12 is the third US item.
    EXPECT_EQ(p.SubTraceID[12], "3");
    EXPECT_EQ(p.TracingList[4], "USlistTitle");
    EXPECT_EQ(p.SpecialSummary[1], "USsummary");
    EXPECT_EQ(p.HoldingMax, 3);
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(CardFiles, CardBaseEdgeValues)
{
    ProfileText p = validCardBase();
    // Leaving these keys out does not fail the load: the text reads as blank and the number as 0.
    // The keys of CardStock are stricter, as the fault test below shows for YornIndex.
    removeKey(p, "BaseParam", "SectionChar");
    removeKey(p, "BaseParam", "Line");
    setValue(p, "BaseParam", "Colum", "");
    setValue(p, "Classification", "LineReturn", "");
    removeKey(p, "Dimensions", "CompressLine");
    // Split at the first comma: 7 is the number, and "a,b,c" stays whole as the text.
    setValue(p, "CNFooter", "Footer02", "7,a,b,c");
    // Twelve items for ten slots. The last two must be dropped, not run on into slot 10, where the
    // US items start.
    setValue(p, "Tracing", "CNTraceID", "1,2,3,4,5,6,7,8,9,10,11,12");
    setValue(p, "Tracing", "USTraceID", "");
    // A value from before the load in a US slot; the empty USTraceID must wipe it.
    g_udtCardParam.TraceID[15] = "stale";
    ASSERT_EQ(loadBase(p), 0);
    const CardParam &c = g_udtCardParam;
    EXPECT_EQ(c.SectionChar, " ");
    EXPECT_EQ(c.Line, 0);
    EXPECT_EQ(c.Colum, 0);
    EXPECT_EQ(c.LineReturn, " ");
    EXPECT_EQ(c.CompressLine, 0);
    EXPECT_EQ(c.FooterNumber[1], 7);
    EXPECT_EQ(c.FooterText[1], "a,b,c");
    EXPECT_EQ(c.TraceID[9], "10");
    for (int e = 10; e < 20; ++e)
        EXPECT_EQ(c.TraceID[size_t(e)], "") << e;
}

TEST_F(CardFiles, CardBaseFaultsFailTheLoadAndAreLogged)
{
    const struct
    {
        // A null pointer and "" are different cases: the first takes the key out of the file, the
        // second leaves it there with an empty value.
        const char *section, *key, *value; // a null value removes the key
    } cases[] = {
        { "CardStock", "YornIndex", nullptr },
        { "CardStock", "PrintSeries", "x" },
        { "CardStock", "MainCardIndex", "" },
        { "CardStock", "TitleISBN", "40000" },
        { "Dimensions", "CompressLine", "abc" },
        { "CNFooter", "Footer03", "12" },
        { "USFooter", "Footer01", nullptr },
        { "Tracing", "USTraceOmitLead", "1.5.2" },
        { "BaseParam", "Line", "99999" },
        { "Holding", "HoldingMax", "3 rows" },
    };
    // The log is not cleared between cases, so after the n-th failed load it must hold n lines,
    // one for each failure.
    int run = 0;
    for (const auto &c : cases) {
        // Built afresh for each case, so that a load fails through its own fault and not through
        // that of an earlier case.
        ProfileText p = validCardBase();
        if (c.value)
            setValue(p, c.section, c.key, QString::fromUtf8(c.value));
        else
            removeKey(p, c.section, c.key);
        EXPECT_EQ(loadBase(p), -1) << c.key;
        ++run;
        const QStringList lines = logLines();
        // Must be an ASSERT, because last() below needs a list that is not empty.
        ASSERT_EQ(lines.size(), run) << c.key;
        EXPECT_TRUE(lines.last().endsWith(
            ";初始化卡片基本参数出错，请编目代码管理员检查cfg\\bm\\cardparam\\下数据是否正确。"))
            << lines.last().toStdString();
    }
    // a missing file fails at its first integer key; what was read before it stays
    g_udtCardParam.YornIndex = 9;
    EXPECT_EQ(intLoadCardBaseParam(path("missing.ini")), -1);
    // The texts that come before the first integer key were read as blank from the absent file,
    // and replaced the loaded value.
    EXPECT_EQ(g_udtCardParam.SectionChar, " ");
    // The 9 set above is still there, so the load stopped at this key and did not reset the table
    // beforehand.
    EXPECT_EQ(g_udtCardParam.YornIndex, 9);
}

// Builds a field profile in which paragraph n uses section n, and that section has one field with
// tag 20n. For CN and n = 2: CNparagraph02 has the font size 10 and names section 2, and
// CNsection02 holds "2020 a ||||;".
ProfileText validCardField()
{
    ProfileText p;
    setValue(p, "CNMARCParam", "paragraph", "3");
    // Two paragraphs are announced, yet the loop below also writes USparagraph03. The loader must
    // go by the count and leave that one unread.
    setValue(p, "USMARCParam", "paragraph", "2");
    for (const char *f : { "CN", "US" }) {
        for (int n = 1; n <= 3; ++n) {
            const QString para = QStringLiteral("%1paragraph%2").arg(f).arg(n, 2, 10, QLatin1Char('0'));
            setValue(p, para, "font", QStringLiteral("宋体,%1").arg(8 + n));
            setValue(p, para, "sectionnum", "1");
            setValue(p, para, "section", QString::number(n));
            const QString sec = QStringLiteral("%1section%2").arg(f).arg(n, 2, 10, QLatin1Char('0'));
            setValue(p, sec, "fieldnum", "1");
            // Made of two pieces because "%1" followed directly by "0" would be taken as place
            // marker 10.
            setValue(p, sec, "field01", QStringLiteral("20%1").arg(n) + QStringLiteral("0 a ||||;"));
        }
    }
    return p;
}

TEST_F(CardFiles, CardFieldTableSizedToTheLargerCount)
{
    ProfileText p = validCardField();
    // Three sections but two names on the next line: the last name is used again for the third, as
    // the list of names below shows.
    setValue(p, "CNparagraph02", "sectionnum", "3");
    setValue(p, "CNparagraph02", "section", "1,2");
    // A number is padded to two digits to make the section name, as in CNsection01; other text is
    // appended as it is and gives CNsectionnotes.
    setValue(p, "CNparagraph03", "section", "notes");
    setValue(p, "CNsectionnotes", "fieldnum", "2");
    setValue(p, "CNsectionnotes", "field01", "3000 a ||||;");
    setValue(p, "CNsectionnotes", "field02", "3200 ;");
    ASSERT_EQ(loadFields(p), 0);
    // Both formats get the larger of the two counts plus one: max(3, 2) + 1 = 4.
    for (const auto &format : g_udtCardParagraphs)
        ASSERT_EQ(format.size(), 4);
    const auto &cn = g_udtCardParagraphs[0];
    const auto &us = g_udtCardParagraphs[1];
    EXPECT_EQ(cn[0].FontName, "宋体");
    // The font value is a name and a size parted by a comma; for paragraph 1 the size is 8 + 1.
    EXPECT_EQ(cn[0].FontSize, 9);
    QStringList names;
    for (const auto &s : cn[1].Sections)
        names << s.Name;
    EXPECT_EQ(names, (QStringList { "CNsection01", "CNsection02", "CNsection02" }));
    EXPECT_EQ(cn[1].Sections[2].Fields[0].Tag, "202");
    ASSERT_EQ(cn[2].Sections.size(), 1);
    EXPECT_EQ(cn[2].Sections[0].Name, "CNsectionnotes");
    ASSERT_EQ(cn[2].Sections[0].FieldNum, 2);
    EXPECT_EQ(cn[2].Sections[0].Fields[1].Tag, "320");
    EXPECT_EQ(us[1].Sections[0].Fields[0].Tag, "202");
    // The slots past each format's own count stay empty, among them us[2], although the file has a
    // USparagraph03.
    for (const CardParagraph *empty : { &cn[3], &us[2], &us[3] }) {
        EXPECT_TRUE(empty->FontName.isEmpty());
        EXPECT_EQ(empty->SectionNum, 0);
        EXPECT_TRUE(empty->Sections.isEmpty());
    }

    // A count of 0 is allowed and leaves the one extra slot; the larger tables of the load above
    // must shrink.
    ProfileText none;
    setValue(none, "CNMARCParam", "paragraph", "0");
    setValue(none, "USMARCParam", "paragraph", "0");
    ASSERT_EQ(loadFields(none), 0);
    EXPECT_EQ(g_udtCardParagraphs[0].size(), 1);
    EXPECT_EQ(g_udtCardParagraphs[1].size(), 1);
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(CardFiles, CardFieldFaultsFailTheLoadAndAreLogged)
{
    // The faults lie at different depths: the paragraph count, the font, the section count, the
    // field count and the field text. A paragraph must have at least one section, so "0" fails for
    // sectionnum although it is allowed for paragraph.
    const struct
    {
        const char *section, *key, *value;
    } cases[] = {
        { "USMARCParam", "paragraph", nullptr },
        { "CNMARCParam", "paragraph", "two" },
        { "CNparagraph01", "font", "宋体" },
        { "USparagraph02", "sectionnum", "0" },
        { "CNsection03", "fieldnum", "" },
        { "USsection01", "field01", "2010;" },
        { "CNsection02", "field01", "202x a ||||;" },
        { "CNsection01", "field01", "2010 a |||;" },
    };
    // Counts the log lines as in the card base test, one more for each failed load.
    int run = 0;
    for (const auto &c : cases) {
        ProfileText p = validCardField();
        if (c.value)
            setValue(p, c.section, c.key, QString::fromUtf8(c.value));
        else
            removeKey(p, c.section, c.key);
        EXPECT_EQ(loadFields(p), -1) << c.section << c.key;
        ++run;
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), run);
        EXPECT_TRUE(lines.last().endsWith(
            ";初始化卡片字段参数出错，请编目代码管理员检查cfg\\bm\\cardparam\\下数据是否正确。"));
    }
    EXPECT_EQ(intLoadCardFieldParam(path("missing.ini")), -1);
}

// Label values are read by their leading number, so a unit, plain text or an absent key does not
// fail the load; a number too large for its member does.
TEST_F(CardFiles, SpineLabelValuesAreLenient)
{
    ASSERT_TRUE(writeGbk(path("label.ini"),
        "[BaseParam]\r\nWidth=62.5\r\nHeight=30mm\r\nRows=2.5\r\nCols=3.5\r\nTop=&H10\r\nCustomText=书标\r\n"
        "NumPerItem=abc\r\n[PrintItem1]\r\nPrint=1\r\nLeft=100\r\nFontName=宋体\r\nFontSize=12\r\n"
        "[PrintItem8]\r\nPrint=1\r\nTop=300\r\nFontBold=1\r\n"));
    ASSERT_EQ(intLoadLabelParam(path("label.ini")), 0);
    const LabelParam &l = g_udtLabelParam;
    EXPECT_DOUBLE_EQ(l.Width, 62.5);
    EXPECT_DOUBLE_EQ(l.Height, 30);
    // "&H10" is hexadecimal, so 16.
    EXPECT_DOUBLE_EQ(l.Top, 16);
    // Rows and Cols are whole numbers and are rounded to the even neighbour, while Width above
    // keeps its fraction.
    EXPECT_EQ(l.Rows, 2);
    EXPECT_EQ(l.Cols, 4);
    EXPECT_EQ(l.NumPerItem, 0);
    EXPECT_EQ(l.CustomText, "书标");
    EXPECT_EQ(l.PrintItem[0].Print, 1);
    EXPECT_EQ(l.PrintItem[0].Left, 100);
    EXPECT_EQ(l.PrintItem[0].FontName, "宋体");
    EXPECT_EQ(l.PrintItem[0].FontSize, 12);
    // The sections count from 1 and the slots from 0, so PrintItem8 is slot 7.
    EXPECT_EQ(l.PrintItem[7].Print, 1);
    EXPECT_EQ(l.PrintItem[7].Top, 300);
    EXPECT_EQ(l.PrintItem[7].FontBold, 1);
    // There is no section for this item; it loads as 0.
    EXPECT_EQ(l.PrintItem[3].Print, 0);

    // a missing file loads: every member 0 or empty
    ASSERT_EQ(intLoadLabelParam(path("missing.ini")), 0);
    // The load before had set 62.5 and a font name, so an absent file overwrites the old values
    // instead of keeping them.
    EXPECT_EQ(g_udtLabelParam.Width, 0);
    EXPECT_EQ(g_udtLabelParam.PrintItem[0].FontName, "");
    EXPECT_TRUE(logLines().isEmpty());

    // 40000 is beyond the 32767 that the member can hold. Width is read before Rows and is
    // therefore already stored when the load fails.
    ASSERT_TRUE(writeGbk(path("label.ini"), "[BaseParam]\r\nWidth=40\r\nRows=40000\r\n"));
    EXPECT_EQ(intLoadLabelParam(path("label.ini")), -1);
    EXPECT_DOUBLE_EQ(g_udtLabelParam.Width, 40) << "what was read before the fault stays";
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lines[0].endsWith(";初始化书标参数出错，请编目代码管理员检查cfg\\bm\\cardparam\\下数据是否正确。"));
}

TEST_F(CardFiles, ComposeFileNamesTheThreeFilesLoadedInTurn)
{
    ASSERT_TRUE(writeProfile(path("b.ini"), validCardBase()));
    ASSERT_TRUE(writeProfile(path("f.ini"), validCardField()));
    ASSERT_TRUE(writeGbk(path("l.ini"), "[BaseParam]\r\nWidth=25\r\n"));
    // The order of the lines decides the use: card base, card field, spine label. Lines after the
    // third are not used.
    ASSERT_TRUE(writeGbk(path("BM_ComposeParam"), "b.ini\r\nf.ini\r\nl.ini\r\nignored\r\n"));
    ASSERT_EQ(intLoadComposeParam(), 0);
    EXPECT_EQ(g_udtCardParam.Line, 12);
    EXPECT_EQ(g_udtCardParagraphs[0].size(), 4);
    EXPECT_DOUBLE_EQ(g_udtLabelParam.Width, 25);

    // a failing card base file stops before the other two
    g_udtLabelParam = LabelParam();
    // These names end in a bare newline, and the last has no line end at all; both forms are
    // accepted besides the CR LF above.
    ASSERT_TRUE(writeGbk(path("BM_ComposeParam"), "missing.ini\nf.ini\nl.ini"));
    EXPECT_EQ(intLoadComposeParam(), -1);
    // l.ini would have set 25, so the 0 shows that the third file was not reached.
    EXPECT_DOUBLE_EQ(g_udtLabelParam.Width, 0);
    // a failing spine-label file fails the whole load
    ASSERT_TRUE(writeGbk(path("bad.ini"), "[BaseParam]\r\nCols=99999\r\n"));
    // The first two files are good, so the -1 can come only from the third.
    ASSERT_TRUE(writeGbk(path("BM_ComposeParam"), "b.ini\nf.ini\nbad.ini\n"));
    EXPECT_EQ(intLoadComposeParam(), -1);
    // names are taken whole: a blank after a name is part of it
    ASSERT_TRUE(writeGbk(path("BM_ComposeParam"), "b.ini \nf.ini\nl.ini\n"));
    EXPECT_EQ(intLoadComposeParam(), -1);
}

TEST_F(CardFiles, UnreadableComposeFileFailsWithItsReasonLogged)
{
    const struct
    {
        const char *name;
        const char *text; // nullptr: no file
        long errNo;
        const char *reason;
    } cases[] = {
        { "FewerThanThreeNames", "b.ini\nf.ini\n", 62, "列出的文件不足三个" },
        { "Empty", "", 62, "列出的文件不足三个" },
        { "Missing", nullptr, 53, "无法读取" },
    };
    // Both files named in the first case are valid, so that the load cannot fail because of them.
    ASSERT_TRUE(writeProfile(path("b.ini"), validCardBase()));
    ASSERT_TRUE(writeProfile(path("f.ini"), validCardField()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Compose file and log are removed for each case: the one without text needs no file to be
        // there, and the log must then hold exactly one line.
        QFile::remove(path("BM_ComposeParam"));
        QFile::remove(LIB_LogFileName(g_strSysPath[4], QDate::currentDate()));
        if (c.text) {
            ASSERT_TRUE(writeGbk(path("BM_ComposeParam"), QString::fromUtf8(c.text)));
        }
        // Run errors stay set until cleared, so without this the number of the case before could
        // satisfy the check.
        LIB_ClearRunError();
        EXPECT_EQ(intLoadComposeParam(), -1);
        EXPECT_EQ(g_lngRunErrNo, c.errNo);
        EXPECT_TRUE(g_strRunErrDesc.contains(path("BM_ComposeParam"))) << g_strRunErrDesc.toStdString();
        // b.ini would have set 12. The names are therefore counted before the first file is
        // loaded.
        EXPECT_EQ(g_udtCardParam.Line, 0) << "no parameter file was loaded";
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(path("BM_ComposeParam") + QString::fromUtf8(c.reason)))
            << lines[0].toStdString();
    }
    // Keeps the error of the last case from reaching later tests.
    LIB_ClearRunError();
}

// Loads the real configuration files, so an edit to them that the loaders cannot read fails here.
TEST_F(CardFiles, ShippedFilesLoad)
{
    const QDir shipped(testDataDir() + QStringLiteral("/../../cfg/BM/CardParam"));
    const QStringList files = shipped.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 4) << shipped.path().toStdString();
    // The loaders read from the directory of the fixture, so the files are copied there first.
    // QFile::copy does not overwrite, which is no hindrance in a fresh directory.
    for (const QString &f : files)
        ASSERT_TRUE(QFile::copy(shipped.filePath(f), path(f))) << f.toStdString();
    // On failure the log lines are printed, since the return value alone does not tell which
    // loader refused its file.
    ASSERT_EQ(intLoadComposeParam(), 0) << logLines().join('\n').toStdString();
    EXPECT_EQ(g_udtCardParam.Name[0], "主要款目卡");
    EXPECT_EQ(g_udtCardParagraphs[0][0].Sections[0].Fields[0].SubCount, 3);
    EXPECT_EQ(g_udtLabelParam.PrintItem[1].FontSize, 12);
}

} // namespace
