/*
 * Checks the loader of the fixed-field definitions, first on the shipped files and then on small
 * file sets written for one rule or limit at a time. A definition describes a field by parts, a
 * part by positions with a width, and a position by an optional list of codes. The loader writes
 * into the global table of the kind it is given, and the tests read the result from there. With a
 * second path, the fields from the fourth on are described by that file, while the list of fields
 * still comes from the first. Each test holds a CataParamScope, which restores the tables.
 */
#include "CataParamScope.h"
#include "marc/CataBaseParam.h"
#include "platform/Codec.h"
#include "support/ShippedConfig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// The character passed to the loader to stand for the "$" of the definition files, so $a is stored
// as 0x1F followed by a.
const QChar kDelimiter(0x1F);

// Returns a pointer into the global table, or null if the kind has no such field within its count.
// The next load of that kind overwrites what it points to.
const FixFieldDef *fixFieldOf(int kind, const QString &tag)
{
    for (int i = 0; i < g_intFixFieldCnt[kind]; ++i)
        if (g_udtFixField[kind][i].Tag == tag)
            return &g_udtFixField[kind][i];
    return nullptr;
}

// Adds up the widths of the positions, which gives the length of the part. Positions carry no
// offset of their own: where one starts is the sum of the widths before it.
int partLength(const FixFieldDef &def, int part)
{
    int sum = 0;
    for (int k = 0; k < def.PosCount[part]; ++k)
        sum += def.PosLen[part][k];
    return sum;
}

// The name must match in full. The result is -1 if the part has no such position, so callers check
// it before using it as an index.
int positionNamed(const FixFieldDef &def, int part, const QString &name)
{
    return int(def.PosName[part].indexOf(name));
}

// Every position and code of a loaded kind is usable by the form: codes fit their position,
// no "_" is left, every list has as many texts as codes, and the lists match their counts.
void expectFormsFit(int kind)
{
    for (int i = 0; i < g_intFixFieldCnt[kind]; ++i) {
        const FixFieldDef &def = g_udtFixField[kind][i];
        // SubField takes two characters per part, so $a$b has two parts and 00 has one. A size
        // that differs ends the helper, as the loops below index the titles by part.
        ASSERT_EQ(def.PartTitle.size(), def.SubField.size() / 2) << def.Tag.toStdString();
        // PartTitle, PosCount, PosName, PosLen and PosCodes run in parallel, with the part as
        // their first index.
        for (int j = 0; j < def.PosCount.size(); ++j) {
            EXPECT_FALSE(def.PartTitle[j].isEmpty()) << def.Tag.toStdString() << " part " << j;
            EXPECT_GT(def.PosCount[j], 0) << def.Tag.toStdString() << " part " << j;
            for (int k = 0; k < def.PosCount[j]; ++k) {
                const FixCodeList &codes = def.PosCodes[j][k];
                const std::string where = QStringLiteral("%1 part %2 position %3 (%4)")
                                              .arg(def.Tag)
                                              .arg(j)
                                              .arg(k)
                                              .arg(def.PosName[j][k])
                                              .toStdString();
                EXPECT_GT(def.PosLen[j][k], 0) << where;
                // The loop below indexes both lists up to Count, so a mismatch has to stop the
                // helper here. A position without a code list has a Count of 0 and skips the loop.
                ASSERT_EQ(codes.Code.size(), codes.Count) << where;
                ASSERT_EQ(codes.Text.size(), codes.Count) << where;
                for (int e = 0; e < codes.Count; ++e) {
                    // A code may be shorter than its position but not longer, since it would then
                    // run into the next one.
                    EXPECT_LE(codes.Code[e].size(), def.PosLen[j][k]) << where << " code " << e;
                    EXPECT_FALSE(codes.Code[e].contains(u'_')) << where;
                    EXPECT_FALSE(codes.Text[e].isEmpty()) << where << " code " << e;
                }
            }
        }
    }
}

TEST(ShippedFixFields, CnMarcFieldsHaveTheirPositionsAndLengths)
{
    const marctest::CataParamScope tables;
    QString error, faultFile;
    // The empty second path means that all the fields are described by the first file.
    ASSERT_TRUE(LIB_LoadFixFieldFile(
        shippedCfgPath("BM/BaseParam/BM_CN_FixField.ini"), QString(), 0, kDelimiter, error, faultFile))
        << error.toStdString();
    ASSERT_EQ(g_intFixFieldCnt[0], 6);
    expectFormsFit(0);

    const struct
    {
        const char *tag;
        const char *subField; // "$" as written in the file
        // The whole length of the field's data, compared with the sum of its position widths. A
        // width mistyped in the file would move the positions after it.
        int length;
    } fields[] = {
        { "HDR", "00", 24 },
        { "100", "$a", 36 },
        { "105", "$a", 13 },
        { "106", "$a", 1 },
        { "110", "$a", 11 },
        { "135", "$a", 13 },
    };
    for (const auto &f : fields) {
        const FixFieldDef *def = fixFieldOf(0, QLatin1String(f.tag));
        // Has to be fatal, because the next lines dereference the pointer.
        ASSERT_NE(def, nullptr) << f.tag;
        // The expected text goes through the same replacement of "$" as in the loader; "00"
        // contains none and stays as it is.
        EXPECT_EQ(def->SubField, QString::fromLatin1(f.subField).replace(u'$', kDelimiter)) << f.tag;
        EXPECT_EQ(partLength(*def, 0), f.length) << f.tag;
        EXPECT_FALSE(def->WindowTitle.isEmpty()) << f.tag;
    }

    // The serial dates of 100: type of date a/b/c at position 8, the two years at 9 and 13.
    const FixFieldDef &gen = *fixFieldOf(0, "100");
    const int dateType = positionNamed(gen, 0, QStringLiteral("出版日期类型"));
    // Index 1 puts the type right after the entry date of 8 characters. With one character for the
    // type, the years of 4 start at 9 and at 13.
    ASSERT_EQ(dateType, 1);
    EXPECT_EQ(gen.PosLen[0][0], 8);
    EXPECT_EQ(gen.PosLen[0][2], 4);
    EXPECT_EQ(gen.PosLen[0][3], 4);
    const FixCodeList &types = gen.PosCodes[0][dateType];
    // Looks at the first three codes; the list may go on after them.
    EXPECT_EQ(types.Code.mid(0, 3), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(types.Text[0], QStringLiteral("现刊连续出版物"));
    // 110 starts with the type of serial and its frequency, monthly being "f".
    const FixFieldDef &serial = *fixFieldOf(0, "110");
    EXPECT_EQ(serial.PosName[0][1], QStringLiteral("出版频率"));
    // The text is found through the index of its code, so this also shows that the two lists are
    // in step.
    const FixCodeList &frequency = serial.PosCodes[0][1];
    EXPECT_EQ(frequency.Text[frequency.Code.indexOf("f")], QStringLiteral("月刊"));
    // Blank codes of the leader are offered as "#".
    const FixFieldDef &leader = *fixFieldOf(0, "HDR");
    // The definition files write a blank as "_", and the loader turns it into "#".
    EXPECT_EQ(leader.PosCodes[0][4].Code[0], "#");
}

TEST(ShippedFixFields, Marc21TakesTheFourthFieldFromThe008File)
{
    const marctest::CataParamScope tables;
    QString error, faultFile;
    // The first file lists the four fields and describes the first three; 008 is described by the
    // second.
    ASSERT_TRUE(LIB_LoadFixFieldFile(shippedCfgPath("BM/BaseParam/BM_US_FixField.ini"),
        shippedCfgPath("BM/BaseParam/BM_US_008_FixField.ini"), 1, kDelimiter, error, faultFile))
        << error.toStdString();
    ASSERT_EQ(g_intFixFieldCnt[1], 4);
    expectFormsFit(1);
    const QString tags[] = { "HDR", "006", "007", "008" };
    // The order matters as well as the tags, since the loader tells the fields of the second file
    // by their place in the list.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g_udtFixField[1][i].Tag, tags[i]);
    EXPECT_EQ(partLength(g_udtFixField[1][0], 0), 24);

    // 008: the material types in the order the editor picks them by record type, each the whole
    // 40 characters; 006 the same types in 18.
    const QStringList materials
        = { "图书", "计算机文件", "音乐", "连续性资源", "视觉资料", "混合资料", "地图" };
    const FixFieldDef &f008 = g_udtFixField[1][3];
    const FixFieldDef &f006 = g_udtFixField[1][1];
    // The titles are compared as a whole list, so an added, missing or moved material type fails
    // here. That keeps the part indexes used below valid.
    EXPECT_EQ(f008.PartTitle, materials);
    EXPECT_EQ(f006.PartTitle, materials);
    for (int g = 0; g < materials.size(); ++g) {
        EXPECT_EQ(partLength(f008, g), 40) << materials[g].toStdString();
        EXPECT_EQ(partLength(f006, g), 18) << materials[g].toStdString();
    }
    // The continuing-resources layout: frequency at 18, regularity at 19, type at 21.
    const int serials = 3;
    const int frequency = positionNamed(f008, serials, QStringLiteral("出版频率"));
    ASSERT_GE(frequency, 0);
    // Adds the widths of the positions before the frequency to find where it starts in the field.
    int offset = 0;
    for (int k = 0; k < frequency; ++k)
        offset += f008.PosLen[serials][k];
    EXPECT_EQ(offset, 18);
    // The neighbours are reached by counting from the frequency, so a position inserted between
    // them fails here even if the widths still add up.
    EXPECT_EQ(f008.PosName[serials][frequency + 1], QStringLiteral("规律性"));
    EXPECT_EQ(f008.PosName[serials][frequency + 3], QStringLiteral("连续性资源类型"));
    const FixCodeList &kinds = f008.PosCodes[serials][frequency + 3];
    EXPECT_EQ(kinds.Text[kinds.Code.indexOf("p")], QStringLiteral("期刊"));
    // A place code of two letters is padded with a blank, offered as "#".
    const FixCodeList &places
        = f008.PosCodes[serials][positionNamed(f008, serials, QStringLiteral("出版地"))];
    // Shows both effects together: three characters fill the width of the place, and the blank at
    // the end appears as "#".
    EXPECT_EQ(places.Code[0], "cc#");
    EXPECT_EQ(places.Text[0], QStringLiteral("中国"));

    // 007: one layout per category of material, its letter the only code of position 0.
    const FixFieldDef &f007 = g_udtFixField[1][2];
    // Twelve letters, one for each part of 007, in the order of the file.
    const QString categories = QStringLiteral("cadghkmstzvq");
    ASSERT_EQ(f007.PosCount.size(), categories.size());
    // Compares the complete list, so a second code in position 0 fails as well as a wrong letter.
    for (int g = 0; g < categories.size(); ++g)
        EXPECT_EQ(f007.PosCodes[g][0].Code, QStringList { categories.mid(g, 1) }) << g;
}

// A small definition file set: file name -> text, written in GBK.
using FixtureFiles = QList<QPair<QString, QString>>;

struct FixFieldCase
{
    const char *name;
    FixtureFiles files;
    // Also decides whether the test passes the path of later.ini or an empty string.
    bool later; // MARC 21: the fourth field on from the second file
    bool loads;
    // A name within the temporary folder, used when loads is false.
    const char *faultFile; // the file named on a fault
    const char *errorHas; // what the fault names
    // Gets the table of the loaded kind and its count. It runs after a fault too, which lets a
    // case state how many fields had been taken over by then.
    std::function<void(const FixFieldDef *defs, int count)> check;
};

void PrintTo(const FixFieldCase &c, std::ostream *os)
{
    *os << c.name;
}

// A list of the single field 100; the cases append the sections that describe it.
const QString kCnList = QStringLiteral("[FixField]\nField01=100\n");

// Builds the code list [L] with n entries without a gap. The code is the last digit of the entry
// number, so it fits a position of width 1: entry 10 has code 0 and entry 11 repeats code 1.
// Repeated codes are kept, as a list of 101 entries is expected to load with a count of 101.
QString codes(int n)
{
    QString s = QStringLiteral("[L]\nname=列表\n");
    for (int e = 1; e <= n; ++e)
        s += QStringLiteral("Entry%1=%2,代码%1\n").arg(e).arg(e % 10);
    return s;
}

// Builds part $a of field 100 with n positions of width 1. Nothing follows the second comma, so
// the positions have no code list. Keys are padded to two digits, for example Field07.
QString positions(int n)
{
    QString s = QStringLiteral("[100$a]\nTitle=位置\n");
    for (int k = 1; k <= n; ++k)
        s += QStringLiteral("Field%1=位置%2,1,\n").arg(k, 2, 10, QLatin1Char('0')).arg(k);
    return s;
}

// Builds a list of n fields named F01, F02 and so on, and gives each a section with SubField=00,
// without which the loader would report a fault.
QString fieldList(int n)
{
    QString list = QStringLiteral("[FixField]\n"), defs;
    for (int i = 1; i <= n; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        list += QStringLiteral("Field%1=F%1\n").arg(id);
        defs += QStringLiteral("[F%1]\nSubField=00\n[F%100]\nField01=x,1,\n").arg(id);
    }
    return list + defs;
}

class FixFieldFixtures : public ::testing::TestWithParam<FixFieldCase>
{
protected:
    marctest::CataParamScope tables;
};

// Writes the files of the case into a new folder, loads them as kind 1 and compares the outcome.
// The kind picks the table to fill and does not limit the tags, so fixtures with the CN tag 100
// load here as well.
TEST_P(FixFieldFixtures, LoadOrFault)
{
    const FixFieldCase &c = GetParam();
    QTemporaryDir dir;
    // A case without files leaves the folder empty, which is how the missing list.ini is tested.
    for (const auto &[name, text] : c.files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(codec::toGbk(text));
    }
    g_intFixFieldCnt[1] = 7; // a previous load is replaced
    QString error, faultFile;
    const bool loaded = LIB_LoadFixFieldFile(dir.filePath("list.ini"),
        c.later ? dir.filePath("later.ini") : QString(), 1, kDelimiter, error, faultFile);
    // Fatal, because the check of a successful case goes on to index the loaded definitions.
    ASSERT_EQ(loaded, c.loads) << error.toStdString();
    if (!c.loads) {
        EXPECT_EQ(faultFile, dir.filePath(QLatin1String(c.faultFile)));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorHas))) << error.toStdString();
        // The message repeats the path that is also returned by itself in faultFile.
        EXPECT_TRUE(error.contains(faultFile)) << error.toStdString();
    }
    // Also reached after an expected fault: a missing SubField in the first field leaves a count
    // of 0, and a fault in the fourth leaves 3. The count thus covers the fields completed before
    // the fault, and the 7 set above is gone in both cases.
    if (c.check)
        c.check(g_udtFixField[1], g_intFixFieldCnt[1]);
}

// The limits are tried from both sides: 21 fields, 23 positions, 101 codes and a width of 9999
// load, and one more of each is a fault. The bound on the width also protects sums of widths: 28
// and 2147483647 together would not fit an int, so the second is refused when it is read.
INSTANTIATE_TEST_SUITE_P(Files, FixFieldFixtures,
    ::testing::Values(FixFieldCase { "MissingFileListsNothing", {}, false, true, "", "",
                          [](const FixFieldDef *, int count) { EXPECT_EQ(count, 0); } },
        FixFieldCase { "TwoSubfieldParts",
            { { "list.ini",
                kCnList
                    + "[100]\nSubField=$a$b\nWindowTitle= 通用处理数据 \n[100$a]\nTitle=甲\nField01= "
                      "入档日期 , 8 ,"
                      "\n[100$b]\nTitle=乙\nField01=类型,1,L\nField02=年,4,\n"
                    + codes(2) } },
            false, true, "", "",
            [](const FixFieldDef *d, int count) {
                ASSERT_EQ(count, 1);
                EXPECT_EQ(d[0].Tag, "100");
                // The file has blanks around the title, and they are trimmed.
                EXPECT_EQ(d[0].WindowTitle, QStringLiteral("通用处理数据"));
                // Both "$" are replaced, and the letters after them stay.
                EXPECT_EQ(d[0].SubField, QString(kDelimiter) + "a" + kDelimiter + "b");
                EXPECT_EQ(d[0].PartTitle, (QStringList { "甲", "乙" }));
                // Part $a has one position and part $b has two; the counts are kept by part.
                EXPECT_EQ(d[0].PosCount, (QVector<int> { 1, 2 }));
                EXPECT_EQ(d[0].PosName[0][0], QStringLiteral("入档日期"));
                // The row is " 入档日期 , 8 ,", so name and width are trimmed before the width is read
                // as a number.
                EXPECT_EQ(d[0].PosLen[0][0], 8);
                // Nothing stands after the second comma, which means free input without a code
                // list.
                EXPECT_EQ(d[0].PosCodes[0][0].Count, 0);
                // The third item of the row, L, is the name of the section that holds the list,
                // and name= in that section is its caption.
                EXPECT_EQ(d[0].PosCodes[1][0].Name, QStringLiteral("列表"));
                EXPECT_EQ(d[0].PosCodes[1][0].Code, (QStringList { "1", "2" }));
                EXPECT_EQ(d[0].PosCodes[1][0].Text[1], QStringLiteral("代码2"));
                EXPECT_EQ(d[0].PosLen[1][1], 4);
            } },
        FixFieldCase { "GapsEndTheListsAndBlanksBecomeHash",
            { { "list.ini",
                "[FixField]\nField01=100\nField03=105\n[100]\nSubField=$a\n[100$a]\nField01=p,2,L\nField03=q,"
                "1,\n"
                "[L]\nEntry1=1_,一,含逗号\nEntry3=3,三\n[105]\nSubField=$a\n" } },
            false, true, "", "",
            [](const FixFieldDef *d, int count) {
                // Field02 is missing from [FixField], so the list ends there and 105 is not
                // loaded, although it has a section.
                ASSERT_EQ(count, 1);
                // The same rule holds for positions: Field03 comes after a gap and is dropped.
                EXPECT_EQ(d[0].PosCount[0], 1);
                // Entry3 is dropped for the same reason, and the code 1_ arrives as 1#.
                EXPECT_EQ(d[0].PosCodes[0][0].Code, QStringList { "1#" });
                // An entry is split at its first comma, so further commas belong to the text.
                EXPECT_EQ(d[0].PosCodes[0][0].Text, QStringList { "一,含逗号" });
            } },
        FixFieldCase { "OddMarksOfThreeMakeTwoParts",
            { { "list.ini",
                kCnList + "[100]\nSubField=$ab\n[100$a]\nField01=x,1,\n[100b]\nTitle=b\nField01=y,2,\n" } },
            false, true, "", "",
            [](const FixFieldDef *d, int count) {
                ASSERT_EQ(count, 1);
                // $ab is cut into twos from the left, giving $a and a last part of one character.
                // The sections are therefore [100$a] and [100b]. A SubField of five characters is
                // refused in another case below.
                EXPECT_EQ(d[0].PosCount, (QVector<int> { 1, 1 }));
                EXPECT_EQ(d[0].PartTitle[1], "b");
                EXPECT_EQ(d[0].PosLen[1][0], 2);
            } },
        FixFieldCase { "FourthAndFifthFromTheLaterFile",
            { { "list.ini",
                  "[FixField]\nField01=HDR\nField02=006\nField03=007\nField04=008\nField05=009\n"
                  "[HDR]\nSubField=00\n[HDR00]\nField01=a,24,\n[006]\nSubField=00\n[00600]\nField01=a,18,\n"
                  "[007]\nSubField=00\n[00700]\nField01=a,2,\n[008]\nSubField=00\n[00800]\nField01=list,1,"
                  "\n" },
                { "later.ini",
                    "[008]\nSubField=BKCR\n[008BK]\nTitle=图书\nField01=a,40,\n[008CR]\nTitle="
                    "连续性资源\nField01=b,40,"
                    "\n[009]\nSubField=00\n[00900]\nField01=c,3,\n" } },
            true, true, "", "",
            [](const FixFieldDef *d, int count) {
                ASSERT_EQ(count, 5);
                // The third field still comes from the first file.
                EXPECT_EQ(d[2].PosLen[0][0], 2);
                // list.ini has a section [008] of its own with one position; the two titles show
                // that the one in later.ini was used instead.
                EXPECT_EQ(d[3].PartTitle, (QStringList { "图书", "连续性资源" }));
                // A SubField without "$" is stored unchanged, and its pairs BK and CR name the
                // sections [008BK] and [008CR].
                EXPECT_EQ(d[3].SubField, "BKCR");
                // The later file serves the fifth field too, not just the fourth.
                EXPECT_EQ(d[4].Tag, "009");
                EXPECT_EQ(d[4].PosLen[0][0], 3);
            } },
        FixFieldCase { "NoSubField", { { "list.ini", kCnList + "[100]\nWindowTitle=x\n" } }, false, false,
            "list.ini", "[100] SubField", [](const FixFieldDef *, int count) { EXPECT_EQ(count, 0); } },
        FixFieldCase { "SubFieldOfFiveCharacters",
            { { "list.ini", kCnList + "[100]\nSubField=$a$bc\n[100$a]\n[100$b]\n[100c]\n" } }, false, false,
            "list.ini", "[100] SubField", nullptr },
        FixFieldCase { "PositionWithOneComma",
            { { "list.ini", kCnList + "[100]\nSubField=$a\n[100$a]\nField01=x,1,\nField02=名称,1\n" } },
            false, false, "list.ini", "[100$a] Field02", nullptr },
        FixFieldCase { "WidthNotANumber",
            { { "list.ini", kCnList + "[100]\nSubField=$a\n[100$a]\nField01=名称,一,\n" } }, false, false,
            "list.ini", "[100$a] Field01", nullptr },
        FixFieldCase { "WidthOfAWholeField",
            { { "list.ini",
                kCnList + "[100]\nSubField=$a\n[100$a]\nField01=名称,9999,\nField02=x,9999,\n" } },
            false, true, "", "", [](const FixFieldDef *d, int) { EXPECT_EQ(d[0].PosLen[0][1], 9999); } },
        FixFieldCase { "WidthPastAWholeField",
            { { "list.ini", kCnList + "[100]\nSubField=$a\n[100$a]\nField01=名称,10000,\n" } }, false, false,
            "list.ini", "[100$a] Field01: the width", nullptr },
        FixFieldCase { "WidthsThatWouldOverflowTheirSum",
            { { "list.ini",
                kCnList + "[100]\nSubField=$a\n[100$a]\nField01=a,28,\nField02=b,2147483647,\n" } },
            false, false, "list.ini", "[100$a] Field02: the width", nullptr },
        FixFieldCase { "CodeWithoutComma",
            { { "list.ini", kCnList + "[100]\nSubField=$a\n[100$a]\nField01=x,1,L\n[L]\nEntry1=a\n" } },
            false, false, "list.ini", "[L] Entry1", nullptr },
        FixFieldCase { "TwentyFourPositions",
            { { "list.ini", kCnList + "[100]\nSubField=$a\n" + positions(24) } }, false, false, "list.ini",
            "[100$a] Field24", nullptr },
        FixFieldCase { "TwentyThreePositionsFit",
            { { "list.ini", kCnList + "[100]\nSubField=$a\n" + positions(23) } }, false, true, "", "",
            [](const FixFieldDef *d, int) { EXPECT_EQ(d[0].PosCount[0], 23); } },
        FixFieldCase { "HundredAndTwoCodes",
            { { "list.ini", kCnList + "[100]\nSubField=$a\n[100$a]\nField01=x,1,L\n" + codes(102) } }, false,
            false, "list.ini", "[L] Entry102", nullptr },
        FixFieldCase { "HundredAndOneCodesFit",
            { { "list.ini", kCnList + "[100]\nSubField=$a\n[100$a]\nField01=x,1,L\n" + codes(101) } }, false,
            true, "", "", [](const FixFieldDef *d, int) { EXPECT_EQ(d[0].PosCodes[0][0].Count, 101); } },
        FixFieldCase { "TwentyTwoFields", { { "list.ini", fieldList(22) } }, false, false, "list.ini",
            "[FixField] Field22", nullptr },
        FixFieldCase { "TwentyOneFieldsFit", { { "list.ini", fieldList(21) } }, false, true, "", "",
            [](const FixFieldDef *d, int count) {
                ASSERT_EQ(count, 21);
                // The last field allowed sits at index 20, and its tag shows that the list was
                // read to the end.
                EXPECT_EQ(d[20].Tag, "F21");
            } },
        FixFieldCase { "FaultInTheLaterFileNamesIt",
            { { "list.ini",
                  "[FixField]\nField01=HDR\nField02=006\nField03=007\nField04=008\n[HDR]\nSubField=00\n[006]"
                  "\n"
                  "SubField=00\n[007]\nSubField=00\n[008]\nSubField=00\n" },
                { "later.ini", "[008]\nSubField=BK\n[008BK]\nField01=x\n" } },
            true, false, "later.ini", "[008BK] Field01",
            [](const FixFieldDef *, int count) { EXPECT_EQ(count, 3); } }),
    [](const ::testing::TestParamInfo<FixFieldCase> &info) { return std::string(info.param.name); });

} // namespace
