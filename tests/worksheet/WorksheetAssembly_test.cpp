// The record rebuilt from the worksheet rows, checked against an independent ISO 2709
// writer and the library's structure-checking reader.

#include "WorksheetFixture.h"

#include "platform/Codec.h"

#include <gtest/gtest.h>

namespace {

using namespace wstest;

// Rows typed into a worksheet are turned back into a MARC record here, and the result is compared
// with text built separately from the expected fields. setRows fills the grid and assemble hands a
// fresh record to intGridToMarc, so what comes out stems from the rows and the record type alone.
// The assembly also writes the recomputed leader back into grid row 1, so rows are set anew before
// the next round. Lengths and addresses are counted in bytes of the stored text, with a Chinese
// character as two.
class WorksheetAssembly : public ::testing::Test
{
protected:
    // Fills the worksheet with a leader row and rows "tag|ind|data" ("$" the display delimiter).
    void setRows(const QString &leader, const QStringList &lines)
    {
        // Rows must exist before their cells are written. Row 0 is the heading and row 1 the
        // leader, so fields start at row 2: eight lines give ten rows.
        ws.vsfBM->setRows(2 + int(lines.size()));
        ws.subSetGridData(1, leader);
        for (int i = 0; i < lines.size(); ++i) {
            // Both bars are needed, even around empty cells, because three cells are read below;
            // "001||x" gives the tag, empty indicators and "x".
            const QStringList cells = lines[i].split(u'|');
            ws.vsfBM->setTextMatrix(i + 2, 1, cells[0]);
            ws.subSetGridIndicators(i + 2, cells[1]);
            ws.subSetGridData(i + 2, cells[2]);
        }
    }
    MarcRecord assemble(const char *marcType = "C")
    {
        MarcRecord rec;
        rec.MarcType = marcType;
        ws.intGridToMarc(rec, 1);
        return rec;
    }

    // Declared before the worksheet, so it is constructed first and destroyed last.
    DisplayDelimiter delimiter { '$' };
    MarcWorksheet ws { WorksheetHost::CataList };
};

// Covers the shapes a row can take: indicators "1" are padded to "1 ", "123" is cut to "12", a
// control field drops them, and a row without a tag is stored under three blanks, also without
// indicators.
TEST_F(WorksheetAssembly, RecordEqualsAnIndependentWriterInBothStorageModes)
{
    const QStringList lines
        = { "001||012000000002", "005|xx|20230515101011.0", // indicators of a control field are ignored
              "100|  |$a20230515a19579999km y0chiy50      ea", "200|1 |$a中国图书馆学报$Azhong guo$dJournal",
              "210|  |$a北京$c中国图书馆学报编辑部", "300|1|$a一个指示符", "301|123|$a三个指示符",
              "|  |无标识符的行" };
    const marctest::FieldList expected = { { "001", "012000000002" }, { "005", "20230515101011.0" },
        { "100", stored("  $a20230515a19579999km y0chiy50      ea") },
        { "200", stored("1 $a中国图书馆学报$Azhong guo$dJournal") },
        { "210", stored("  $a北京$c中国图书馆学报编辑部") }, { "300", stored("1 $a一个指示符") },
        { "301", stored("12$a三个指示符") }, { "   ", stored("无标识符的行") } };
    const QString iso = marctest::isoText(expected, "nas0 22", "   450 ");
    for (const bool wide : { false, true }) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        marctest::WideMode mode(wide);
        // Filled inside the loop because the assembly of the first round has already replaced the
        // leader row.
        setRows(QStringLiteral("00000nas0 2200000   450 "), lines);
        const MarcRecord rec = assemble();
        EXPECT_EQ(strMarcToIso(rec), iso);
        EXPECT_EQ(rec.Leader.toString(), iso.left(24));
        EXPECT_EQ(ws.strGetGridData(1), iso.left(24)); // the leader row takes the new leader
        EXPECT_EQ(rec.FieldCount, 8);
        EXPECT_EQ(rec.WideText, 0);
        // a Chinese character counts two bytes: 200 is 2 + 2 + 14 + 2 + 9 + 2 + 7 + 1
        EXPECT_EQ(rec.Directory[3].Length, 39);
        // The three fields before it take 12 + 1, 16 + 1 and 2 + 2 + 36 + 1 bytes, terminators
        // included, so field 200 starts at 71.
        EXPECT_EQ(rec.Directory[3].Start, 13 + 17 + 41);
        // Leader and directory are plain ASCII, so the base address in bytes also serves as a
        // character index into iso. Wide storage holds the characters themselves; narrow storage
        // holds the GBK bytes, one per character.
        if (wide)
            EXPECT_EQ(rec.Data, iso.mid(rec.Leader.mid(12, 5).toInt()));
        else
            EXPECT_EQ(rec.Data, QString::fromLatin1(codec::toGbk(iso.mid(rec.Leader.mid(12, 5).toInt()))));
        // and the library's checking reader accepts the bytes
        MarcRecord back;
        QString problem;
        EXPECT_EQ(
            intIsoBytesToMarc(baMarcToIsoBytes(rec, IsoEncoding::Gbk), IsoEncoding::Gbk, back, &problem), 0)
            << problem.toStdString();
        EXPECT_EQ(fields(back), fields(rec));
    }
}

TEST_F(WorksheetAssembly, LeaderKeepsTheCataloguersPositionsAndRecomputesTheNumbers)
{
    const struct
    {
        const char *leader;
        const char *mid, *end; // positions 6-12 and 18-24 expected
    } cases[] = {
        { "99999cas a2299999 i 4500", "cas a22", " i 4500" },
        { "01234nas", "nas    ", "       " }, // padded with blanks
        { "", "       ", "       " }, { "00000nas0 2200000   450 tail", "nas0 22", "   450 " }, // cut to 24
    };
    // Whatever numbers the typed leader carries are discarded: "99999cas a2299999 i 4500" keeps
    // "cas a22" and " i 4500", while both runs of 99999 give way to 00058 and 00049. The base
    // address 49 is 24 + 2 * 12 + 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.leader);
        setRows(QString::fromLatin1(c.leader), { "001||x", "200|1 |$ay" });
        const MarcRecord rec = assemble();
        const QString leader = rec.Leader.toString();
        // 24 + 2 * 12 + 1 + (2 + 6 + 1)
        EXPECT_EQ(leader, QStringLiteral("00058") + c.mid + "00049" + c.end);
    }
}

// Ten directory entries of 12 characters give 24 + 120 + 1 = 145, a three-digit number padded to
// five. Without fields the directory is its terminator alone: base address 25, and 26 in total
// with the record terminator.
TEST_F(WorksheetAssembly, BaseAddressOfTenFields)
{
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("%1|  |$av").arg(200 + i);
    setRows(QStringLiteral("00000nas0 2200000   450 "), lines);
    EXPECT_EQ(assemble().Leader.mid(12, 5), QStringLiteral("00145"));
    setRows(QStringLiteral("00000nas0 2200000   450 "), {});
    const MarcRecord empty = assemble();
    EXPECT_EQ(empty.FieldCount, 0);
    EXPECT_EQ(empty.Leader.toString(), QStringLiteral("00026nas0 2200025   450 "));
}

// Type C reads the first 101 $a and 102 $a and falls back to chi and CN; type U takes both codes
// from 008, where the place code onc (Ontario) yields CA, and stays blank without one. The
// lower-case types get fixed values, whatever a 101 says.
TEST_F(WorksheetAssembly, LanguageAndCountryFromTheRows)
{
    const struct
    {
        const char *type;
        QStringList lines;
        const char *lang, *country;
    } cases[] = {
        { "C", { "101|0 |$aeng$achi", "102|  |$aUS$b1" }, "eng", "US" },
        { "C", { "101|0 |$bfre", "200|1 |$a无" }, "chi", "CN" }, // no 101 $a, no 102
        { "C", { "101|0 |$a$aeng" }, "chi", "CN" }, // an empty first $a ends that field
        { "U", { "008||860506s1985    onc                 fre d" }, "fre", "CA" },
        { "U", { "245|10|$aNo 008" }, "   ", "  " }, // blank, no default
        { "c", { "101|0 |$aeng" }, "chi", "CN" },
        { "u", {}, "eng", "US" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        setRows(QStringLiteral("00000nas0 2200000   450 "), c.lines);
        const MarcRecord rec = assemble(c.type);
        EXPECT_EQ(rec.LangCode.toString(), QString::fromLatin1(c.lang));
        EXPECT_EQ(rec.CountryCode.toString(), QString::fromLatin1(c.country));
    }
    // any other type leaves the codes as they were
    setRows(QStringLiteral("00000nas0 2200000   450 "), { "101|0 |$aeng" });
    // Built by hand instead of through assemble, since the codes must be in the record before the
    // rows are taken over.
    MarcRecord rec;
    rec.MarcType = "X";
    rec.LangCode = "jpn";
    rec.CountryCode = "JP";
    ws.intGridToMarc(rec, 1);
    EXPECT_EQ(rec.LangCode.toString(), "jpn");
    EXPECT_EQ(rec.CountryCode.toString(), "JP");
}

} // namespace
