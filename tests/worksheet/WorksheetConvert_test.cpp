// A record shown in the worksheet and taken back, in the full and the simple view.

#include "WorksheetFixture.h"

#include "marc/FieldTags.h"
#include "marc/MarcField.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace wstest;

// Records make the trip into the grid and back, and what returns is compared with what went in. In
// the full view subMarcToGrid lays out one row per field and intGridToMarc rebuilds the record; in
// the simple view subShowSimpleMarc shows the rows of a template and subSimpleToMarc merges them
// into the complete record. subSimpleBM switches between the two and carries edits along. The
// sheet's own record must be set along with the grid, and its kind and document class select the
// template. The last tests cover how the host affects mode, layout request and status line.
struct FileRecords
{
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *file;
    IsoEncoding encoding;
    bool narrowToo; // GBK holds every character: the narrow storage keeps the record too
};

// Has no members, as the worksheet is built inside the test, once for each storage mode.
class WorksheetFiles : public ::testing::TestWithParam<FileRecords>
{
};

// Shown and taken back without a stamp, every record of the file gives its own fields in
// their order and the file's own bytes, in the file's encoding and in the other one.
TEST_P(WorksheetFiles, TakenBackWithoutEditsGiveTheSameBytes)
{
    const FileRecords &c = GetParam();
    const QByteArray file = marctest::readTestFile(QString::fromLatin1(c.file));
    ASSERT_FALSE(file.isEmpty());
    const IsoEncoding other = c.encoding == IsoEncoding::Gbk ? IsoEncoding::Utf8 : IsoEncoding::Gbk;
    for (const bool wide : { false, true }) {
        // Narrow storage cannot keep a character that GBK lacks, so such a file is read in wide
        // mode only.
        if (!wide && !c.narrowToo)
            continue;
        SCOPED_TRACE(wide ? "wide" : "narrow");
        marctest::WideMode mode(wide);
        MarcWorksheet ws(WorksheetHost::CataList);
        IsoRecordSplitter split(file);
        QByteArrayView bytes;
        qsizetype offset = 0;
        int n = 0;
        while (split.next(bytes, offset)) {
            SCOPED_TRACE(offset);
            MarcRecord rec;
            // The type is taken from the file name, because it has to be set before the record is
            // read.
            rec.MarcType = QByteArray(c.file).startsWith("cnmarc") ? "C" : "U";
            ASSERT_EQ(intIsoBytesToMarc(bytes, c.encoding, rec), 0);
            ws.m_udtMarc = rec;
            ws.subMarcToGrid(rec);
            // One row per field, plus the heading and the leader.
            EXPECT_EQ(ws.vsfBM->rows(), rec.FieldCount + 2);
            // Starting from a copy keeps the record type and other values that the grid has no row
            // for.
            MarcRecord back = rec;
            ws.intGridToMarc(back, 1);
            EXPECT_EQ(fields(back), fields(rec));
            EXPECT_EQ(back.Leader.toString(), rec.Leader.toString());
            EXPECT_EQ(baMarcToIsoBytes(back, c.encoding), bytes.toByteArray());
            // The file offers no bytes in the other encoding, so the untouched record's own output
            // is the reference.
            EXPECT_EQ(baMarcToIsoBytes(back, other), baMarcToIsoBytes(rec, other));
            ++n;
        }
        // Without this a file yielding no record would pass, as the loop would check nothing.
        EXPECT_GT(n, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Worksheet, WorksheetFiles,
    ::testing::Values(FileRecords { "CnSerialsGbk", "cnmarc-serials-gbk.iso", IsoEncoding::Gbk, true },
        FileRecords { "CnSerialsUtf8", "cnmarc-serials-utf8.iso", IsoEncoding::Utf8, true },
        FileRecords { "Marc21", "marc.dat", IsoEncoding::Gbk, true },
        FileRecords { "Marc21WithDiacritics", "utf8_with_leader_flag.dat", IsoEncoding::Utf8, false }),
    [](const auto &info) { return std::string(info.param.name); });

class WorksheetConvert : public ::testing::Test
{
protected:
    // Both steps belong together: later calls read the sheet's record as well as the grid.
    void show(const MarcRecord &rec)
    {
        ws.m_udtMarc = rec;
        ws.subMarcToGrid(rec);
    }
    // Six fields, so the full view has 8 rows: leader in 1, then 001, 005, 200, 210, 215 and 606
    // in rows 2 to 7. The row numbers in the tests below rely on this order.
    MarcRecord serial()
    {
        MarcRecord rec = record({ { "001", "012000000001" }, { "005", "20230515101010.0" },
            { "200", "1 $a读者$Adu zhe$f读者出版集团" }, { "210", "  $a兰州$c读者出版集团$d1981-" },
            { "215", "  $a册" }, { "606", "0 $a综合性期刊$x中国" } });
        rec.DocType = "11";
        return rec;
    }

    // Delimiter and descriptions precede the worksheet, so both exist before it is built and are
    // destroyed after it.
    DisplayDelimiter delimiter { '$' };
    FieldDescriptions descriptions { { "HDR", "头标区" }, { "001", "记录标识号" },
        { "200", "题名与责任说明" } };
    MarcWorksheet ws { WorksheetHost::CataList };
};

TEST_F(WorksheetConvert, RecordWithoutFieldsGivesTheHeadingAndTheLeaderRow)
{
    MarcRecord rec;
    rec.MarcType = "C";
    ASSERT_EQ(intIsoToMarc(marctest::isoText({}), rec), 0);
    show(rec);
    EXPECT_EQ(ws.vsfBM->rows(), 2);
    EXPECT_TRUE(ws.vsfBM->rowHidden(0));
    // The leader's description is registered under HDR, while the tag cell of its row stays empty.
    EXPECT_EQ(ws.vsfBM->textMatrix(1, 0), QStringLiteral("头标区"));
    EXPECT_EQ(ws.strGetGridData(1), rec.Leader.toString());
    EXPECT_EQ(ws.strGetGridTag(1), QString());
    EXPECT_EQ(ws.vsfBM->row(), 1);
    EXPECT_EQ(ws.vsfBM->col(), 0);
}

// Rows follow the directory and are not sorted by tag. A data field gives its first two characters
// to the indicator cell, so 009 "ab$cd" splits into "ab" and "$cd", whereas 003 and 008 stay
// whole.
TEST_F(WorksheetConvert, ControlAndDataFieldCells)
{
    // directory out of tag order, a repeated tag, and 009 as a data field
    show(record({ { "200", "1 $a甲" }, { "003", "http://id/1" }, { "008", "860506s1985    nyu" },
        { "009", "ab$cd" }, { "200", "0 $a乙" }, { "001", "x" } }));
    EXPECT_EQ(rows(ws),
        (QStringList { "200|1 |$a甲", "003||http://id/1", "008||860506s1985    nyu", "009|ab|$cd",
            "200|0 |$a乙", "001||x" }));
    EXPECT_EQ(ws.vsfBM->textMatrix(2, 0), QStringLiteral("题名与责任说明"));
    // 003 has no description in this fixture, so the cell is compared with whatever the library's
    // own lookup returns.
    EXPECT_EQ(ws.vsfBM->textMatrix(3, 0), strGetFieldName("003", ws.m_udtMarc));
}

TEST_F(WorksheetConvert, TheDefaultDelimiterIsShownAsItIs)
{
    // Replaces the "$" of the fixture for this test. With 31 the displayed text equals the stored
    // text, and looking up a subfield must still work.
    DisplayDelimiter own(31);
    show(serial());
    EXPECT_EQ(ws.strGetGridData(4), stored("$a读者$Adu zhe$f读者出版集团"));
    ws.subResetGridSeek();
    EXPECT_EQ(ws.strGetSubField("200f"), QStringLiteral("读者出版集团"));
}

// Subfields are addressed by tag plus code, as in "200f". The inserted 690 gets blank indicators,
// and deleting 215 closes the gap between 210 and 606.
TEST_F(WorksheetConvert, EditsInTheGridReachTheRecord)
{
    show(serial());
    ws.subSetSubField("200f", "读者杂志社");
    ws.subInsertNewField("690a", "Z62");
    ws.MARC_EDIT_DeleteFields("215");
    // This copy still has the old field contents; the edits exist only in the grid until
    // intGridToMarc rebuilds the data.
    MarcRecord rec = ws.m_udtMarc;
    ws.intGridToMarc(rec, 1);
    EXPECT_EQ(fields(rec),
        (QStringList { "001|012000000001", "005|20230515101010.0", "200|1 $a读者$Adu zhe$f读者杂志社",
            "210|  $a兰州$c读者出版集团$d1981-", "606|0 $a综合性期刊$x中国", "690|  $aZ62" }));
    // the library's reader finds the edited values by the new directory
    strResetMarcPos();
    EXPECT_EQ(strGetSubfieldValue(rec, "200f"), QStringLiteral("读者杂志社"));
    strResetMarcPos();
    EXPECT_EQ(strGetSubfieldValue(rec, "606x"), QStringLiteral("中国"));
}

// The CN serial simple view as the parameter file gives it; every other template is empty.
SimpleTemplate serialTemplate()
{
    // Kind 0 and document class 1 are what the CN serial of this fixture resolves to. A key is tag
    // plus subfield code; the blank in "001 " means the whole control field. Tests keep the
    // returned object in a local that is otherwise unused, since creating it puts the template in
    // place.
    return SimpleTemplate(0, 1,
        { { "题名", "200a" }, { "出版者", "210c" }, { "丛编", "225a" }, { "载体", "215a" },
            { "记录号", "001 " }, { "主题", "606x" }, { "附注", "300a" } });
}

TEST_F(WorksheetConvert, SimpleViewShowsTheTemplateRowsAndTakesThemBack)
{
    const SimpleTemplate simple = serialTemplate();
    ws.m_blnMarcNew = true; // the catalogue list works out kind and class first
    show(serial());
    ws.subShowSimpleMarc(ws.m_udtMarc);
    EXPECT_EQ(ws.m_MarcMode, 2);
    EXPECT_TRUE(ws.vsfBM->colHidden(1));
    EXPECT_TRUE(ws.vsfBM->colHidden(2));
    // The heading and seven template rows; the simple view has no leader row.
    ASSERT_EQ(ws.vsfBM->rows(), 8);
    const QStringList names
        = { "[简]题名", "[简]出版者", "[简]丛编", "[简]载体", "[简]记录号", "[简]主题", "[简]附注" };
    // Values come in template order, not tag order, so the record number is in row 5. 225 and 300
    // are missing from the record and show empty.
    const QStringList values = { "读者", "读者出版集团", "", "册", "012000000001", "中国", "" };
    for (int r = 1; r <= 7; ++r) {
        EXPECT_EQ(ws.vsfBM->textMatrix(r, 0), names[r - 1]);
        EXPECT_EQ(ws.strGetGridData(r), values[r - 1]) << r;
    }
    ws.subSetGridData(1, "读者文摘");
    ws.subSetGridData(2, "  "); // cleared: taken out of the record
    ws.subSetGridData(3, "读者丛书");
    ws.subSetGridData(4, ""); // the field's only subfield: the field goes
    ws.subSetGridData(5, "012000000009"); // a control field whole
    ws.subSetGridData(6, ""); // another subfield stays in its field; row 7, shown empty, adds nothing
    // The simple rows are merged into the full record, which supplies what they do not show, such
    // as 005 and 200 $A.
    MarcRecord rec = ws.m_udtMarc;
    ws.subSimpleToMarc(rec);
    // Taking the rows back also brings the tag and indicator columns into view again.
    EXPECT_FALSE(ws.vsfBM->colHidden(1));
    EXPECT_FALSE(ws.vsfBM->colHidden(2));
    EXPECT_EQ(fields(rec),
        (QStringList { "001|012000000009", "005|20230515101010.0", "200|1 $a读者文摘$Adu zhe$f读者出版集团",
            "210|  $a兰州$d1981-", "225|  $a读者丛书", "606|0 $a综合性期刊" }));
}

TEST_F(WorksheetConvert, ViewSwitchCarriesEditsBothWays)
{
    const SimpleTemplate simple = serialTemplate();
    show(serial());
    // The record is not marked as new, so kind and class are set here; otherwise the template
    // would not be chosen from them.
    ws.m_iMarcKind = intGetMarcKind(ws.m_udtMarc);
    ws.m_iDocClass = intGetDocClass(ws.m_udtMarc);
    ws.subSetSubField("200a", "读者(改)");
    ws.subSimpleBM(true);
    EXPECT_EQ(ws.m_MarcMode, 2);
    EXPECT_EQ(ws.strGetGridData(1), QStringLiteral("读者(改)"));
    // Row 6 is the template's 606 $x; back in the full view the same value sits in row 7, behind
    // the untouched $a.
    ws.subSetGridData(6, "期刊");
    ws.subSimpleBM(false);
    EXPECT_EQ(ws.m_MarcMode, 1);
    // Six fields, heading and leader. The simple view has 8 rows too, but from seven template rows
    // and the heading.
    EXPECT_EQ(ws.vsfBM->rows(), 8);
    EXPECT_EQ(ws.strGetGridData(7), QStringLiteral("$a综合性期刊$x期刊"));
    EXPECT_EQ(ws.strGetGridData(4), QStringLiteral("$a读者(改)$Adu zhe$f读者出版集团"));
}

// All three hosts show the template rows, but NewCheck leaves the mode at 1.
TEST_F(WorksheetConvert, WhoSetsTheSimpleViewsMode)
{
    const SimpleTemplate simple = serialTemplate();
    const struct
    {
        WorksheetHost host;
        int modeAfter;
    } cases[]
        = { { WorksheetHost::CataList, 2 }, { WorksheetHost::OrdList, 2 }, { WorksheetHost::NewCheck, 1 } };
    for (const auto &c : cases) {
        MarcWorksheet sheet(c.host);
        sheet.m_udtMarc = serial();
        sheet.subMarcToGrid(sheet.m_udtMarc);
        sheet.m_iMarcKind = 0;
        sheet.m_iDocClass = 1;
        sheet.m_MarcMode = 1;
        sheet.subShowSimpleMarc(sheet.m_udtMarc);
        EXPECT_EQ(sheet.m_MarcMode, c.modeAfter) << int(c.host);
        EXPECT_EQ(sheet.strGetGridData(1), QStringLiteral("读者"));
    }
    // the catalogue list works kind and class out anew only for a new record
    MarcWorksheet sheet(WorksheetHost::CataList);
    sheet.m_udtMarc = serial();
    sheet.m_iDocClass = 0; // a monograph template: none in this set
    sheet.subShowSimpleMarc(sheet.m_udtMarc);
    EXPECT_EQ(sheet.vsfBM->rows(), 1);
    // Now the class is derived from document type 11 and replaces the 0 set above, so the seven
    // template rows appear below the heading.
    sheet.m_blnMarcNew = true;
    sheet.subShowSimpleMarc(sheet.m_udtMarc);
    EXPECT_EQ(sheet.vsfBM->rows(), 8);
}

TEST_F(WorksheetConvert, OrderListSetUpFollowsTheLock)
{
    MarcWorksheet order(WorksheetHost::OrdList);
    EXPECT_EQ(order.m_MarcMode, 1);
    order.m_blnLocked = true;
    // The lock must be set before this call: set-up is where the order list moves from mode 1 to
    // 0.
    order.subInitMarcGrid();
    EXPECT_EQ(order.m_MarcMode, 0);
    EXPECT_EQ(order.vsfBM->colWidth(0), 2000);
    EXPECT_EQ(order.vsfBM->colWidth(1), 480);
    EXPECT_EQ(order.vsfBM->colWidth(2), 360);
    EXPECT_EQ(order.vsfBM->colEditMask(1), "999");
    EXPECT_EQ(order.vsfBM->colEditMask(2), "a9");
    MarcWorksheet catalogue(WorksheetHost::CataList);
    catalogue.m_MarcMode = 0;
    catalogue.m_blnLocked = true; // only the order list has a lock
    catalogue.subInitMarcGrid();
    EXPECT_EQ(catalogue.m_MarcMode, 0);
}

// For type "c" the switch to the simple view changes neither mode nor columns. Switching back must
// then leave the grid alone, or the edit made in between would be lost.
TEST_F(WorksheetConvert, AuthorityRecordsKeepTheFullWorksheet)
{
    const SimpleTemplate simple = serialTemplate();
    MarcRecord rec = serial();
    rec.MarcType = "c";
    show(rec);
    ws.m_iMarcKind = intGetMarcKind(rec);
    const QStringList before = rows(ws);
    ws.subSimpleBM(true);
    EXPECT_EQ(ws.m_MarcMode, 1);
    EXPECT_FALSE(ws.vsfBM->colHidden(1));
    ws.subSetSubField("200a", "规范");
    ws.subSimpleBM(false);
    EXPECT_EQ(ws.strGetGridData(4), QStringLiteral("$a规范$Adu zhe$f读者出版集团"));
    EXPECT_EQ(rows(ws).size(), before.size());
}

TEST_F(WorksheetConvert, OrderListDecidesTheModeAndShowsAFilledRecordAsItIs)
{
    const struct
    {
        const char *useFlag;
        bool locked;
        int mode;
    } cases[]
        = { { "0", false, 1 }, { "2", false, 1 }, { "3", false, 0 }, { "4", false, 0 }, { "1", true, 0 } };
    // Use flags 0 and 2 open the record for mode 1, while 3 and 4 give mode 0; a locked list gives
    // 0 as well, here with flag 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.useFlag);
        MarcWorksheet order(WorksheetHost::OrdList);
        order.m_blnLocked = c.locked;
        order.m_udtMarc = serial();
        order.m_udtMarc.UseFlag = c.useFlag;
        order.m_udtMarc.Kind = 1;
        // the data area is filled: the number is not used to load anything
        order.MARC_BROWSE_ShowMarcPage("no such record");
        EXPECT_EQ(order.m_MarcMode, c.mode);
        EXPECT_EQ(order.vsfBM->rows(), 8);
        EXPECT_EQ(order.strGetGridTag(4), "200");
        // Not set by the test: showing the page derives the class from document type 11.
        EXPECT_EQ(order.m_iDocClass, 1);
        EXPECT_EQ(order.vsfBM->cellBackColor(4, 3), QColor(255, 255, 255)); // a catalogue entry: white
        EXPECT_TRUE(
            order.txtMarcInfo->text().startsWith(QStringLiteral("[MARC 类型：CN] [文献类型：11] [状态：")));
        EXPECT_EQ(order.txtMarcInfo->toolTip(), order.txtMarcInfo->text());
    }
}

TEST_F(WorksheetConvert, CatalogueListAsksForALayoutAfterShowing)
{
    int layouts = 0;
    // Connected before the page is shown, so that the signal sent during the call is counted.
    QObject::connect(&ws, &MarcWorksheet::layoutRequested, [&layouts] { ++layouts; });
    ws.m_udtMarc = serial();
    ws.m_MarcMode = 2; // no authority look-up outside the full view
    ws.MARC_BROWSE_ShowMarcPage(QString());
    EXPECT_EQ(layouts, 1);
    // State, version and operator were never set and appear as blanks, the last two at full width.
    EXPECT_EQ(ws.txtMarcInfo->text(),
        QStringLiteral("[ MARC 类型:CN ] [ 文献类型:11 ] [ 状态: ] [ 版本:           ] [ 工号:     ]"));
    // The record kind is left unset here; the order list test sets it to 1 and gets white.
    EXPECT_EQ(ws.vsfBM->cellBackColor(4, 3), QColor(240, 251, 255));
}

} // namespace
