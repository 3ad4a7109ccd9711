// Field and subfield operations and single-cell access on a worksheet showing a record.

#include "WorksheetFixture.h"

#include "marc/FieldTags.h"

#include <gtest/gtest.h>

namespace {

using namespace wstest;

class WorksheetFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        show(record({ { "001", "012000000001" }, { "005", "20230515101010.0" },
            { "100", "  $a20230515a19819999km y0chiy50      ea" },
            { "200", "1 $a读者$Adu zhe$f读者出版集团" }, { "210", "  $a兰州$c读者出版集团$d1981-" },
            { "606", "0 $a综合性期刊$x中国" }, { "606", "0 $a期刊$j汇编" }, { "690", "  $aZ62$v5" } }));
    }
    void show(const MarcRecord &rec)
    {
        ws.m_udtMarc = rec;
        ws.subMarcToGrid(rec);
    }
    // every value strGetSubField gives for the tag and code, up to its first ""
    QStringList allValues(const QString &spec)
    {
        ws.subResetGridSeek();
        QStringList values;
        for (int guard = 0; guard < 20; ++guard) {
            const QString v = ws.strGetSubField(spec);
            if (v.isEmpty())
                break;
            values << v;
        }
        return values;
    }

    DisplayDelimiter delimiter { '$' };
    FieldDescriptions descriptions { { "100", "通用处理数据" },
        { "200", "题名与责任说明", "1题名有检索意义", "_" }, { "225", "丛编", "2非规范形式", "_" },
        { "606", "论题名称主题", "0", "_" }, { "701", "个人名称", "_", "1" } };
    MarcWorksheet ws { WorksheetHost::CataList };
};

TEST_F(WorksheetFields, NextValueWalksFieldsAndSubfieldsThenRewinds)
{
    const struct
    {
        const char *spec;
        QStringList values;
    } cases[] = {
        { "606a", { "综合性期刊", "期刊" } }, // repeated fields in their order
        { "200a", { "读者" } },
        { "200A", { "du zhe" } }, // codes compare with their case
        { "606", { "$a综合性期刊$x中国", "$a期刊$j汇编" } }, // no code: the whole data cell
        { "001", { "012000000001" } }, // a control tag: the whole field
        { "0011", { "012000000001" } }, // a control tag ignores the code
        { "210d", { "1981-" } }, // the last subfield runs to the end
        { "999a", {} },
        { "20", {} }, // padded with a blank: no tag matches
        { "", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(allValues(QString::fromLatin1(c.spec)), c.values);
        // the first "" rewound the cursor
        EXPECT_EQ(ws.seekRow(), 1);
        EXPECT_EQ(ws.seekPos(), 1);
    }
}

TEST_F(WorksheetFields, AnEmptyOccurrenceEndsTheSearchInItsField)
{
    show(record({ { "300", "  $a$ax" }, { "300", "  $ay$az" } }));
    EXPECT_EQ(allValues("300a"), (QStringList { "y", "z" }));
}

TEST_F(WorksheetFields, FindInFieldMovesOnlyThePosition)
{
    ws.subResetGridSeek();
    // row 6: "$a兰州$c读者出版集团$d1981-"
    EXPECT_EQ(ws.MARC_EDIT_FindSubFieldInField(6, "c"), QStringLiteral("读者出版集团"));
    EXPECT_EQ(ws.seekPos(), 13); // at the delimiter of $d
    EXPECT_EQ(ws.MARC_EDIT_FindSubFieldInField(6, "a"), QString()); // $a lies behind
    EXPECT_EQ(ws.seekPos(), 13);
    EXPECT_EQ(ws.MARC_EDIT_FindSubFieldInField(6, "d"), QStringLiteral("1981-"));
    EXPECT_EQ(ws.seekPos(), 20);
    EXPECT_EQ(ws.seekRow(), 1);
}

TEST_F(WorksheetFields, SetSubfieldReplacesAddsOrInsertsTheField)
{
    const struct
    {
        const char *spec, *value;
        QStringList rows;
    } cases[] = {
        { "200f", "新主办", { "200|1 |$a读者$Adu zhe$f新主办" } },
        { "606a", "X", { "606|0 |$aX$x中国", "606|0 |$a期刊$j汇编" } }, // only the first field
        { "210e", "出版地", { "210|  |$a兰州$c读者出版集团$d1981-$e出版地" } },
        { "200a", "甲$e乙", { "200|1 |$a甲$e乙$Adu zhe$f读者出版集团" } }, // delimiters in the value
        { "225a", "丛编", { "225|2 |$a丛编" } }, // a new field with the default indicators
        { "701a", "张三", { "701| 1|$a张三" } }, // "_" is a blank
        { "801a", "CN", { "801||$aCN" } }, // a tag without description: no indicators
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spec);
        SetUp();
        const QStringList before = rows(ws);
        ws.subSetSubField(QString::fromLatin1(c.spec), QString::fromUtf8(c.value));
        const QStringList after = rows(ws);
        const QString tag = QString::fromLatin1(c.spec).left(3);
        EXPECT_EQ(after.filter(QRegularExpression("^" + tag + "\\|")), c.rows);
        QStringList others = after;
        others.removeIf([&](const QString &r) { return r.startsWith(tag + u'|'); });
        QStringList othersBefore = before;
        othersBefore.removeIf([&](const QString &r) { return r.startsWith(tag + u'|'); });
        EXPECT_EQ(others, othersBefore);
    }
}

TEST_F(WorksheetFields, InsertedFieldGoesAfterEveryRowWithTheSameOrALowerTag)
{
    const struct
    {
        const char *tag;
        int row;
    } cases[] = {
        { "000", 2 }, // never above the leader
        { "001", 3 }, // after the field of the same tag
        { "010", 4 }, { "606", 9 }, // last among its repeats
        { "607", 9 }, { "999", 10 }, // at the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        SetUp();
        const int n = ws.vsfBM->rows();
        const int row = ws.intInsertGridField(MakeField(QString::fromLatin1(c.tag), "1 ", "$anew"));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(ws.vsfBM->rows(), n + 1);
        EXPECT_EQ(ws.strGetGridTag(row), QString::fromLatin1(c.tag));
        EXPECT_EQ(ws.strGetGridInd(row), "1 ");
        EXPECT_EQ(ws.strGetGridData(row), "$anew");
        EXPECT_EQ(ws.vsfBM->textMatrix(row, 0), strGetFieldName(QString::fromLatin1(c.tag), ws.m_udtMarc));
    }
    SetUp();
    EXPECT_EQ(ws.vsfBM->textMatrix(ws.intInsertGridField(MakeField("606", "", "")), 0),
        QStringLiteral("论题名称主题"));
}

TEST_F(WorksheetFields, BlankRowIsNeverAGreaterTag)
{
    ws.vsfBM->select(3, 1); // the 005 row
    ASSERT_EQ(ws.MARC_EDIT_InsertFieldBlank(), 0);
    EXPECT_EQ(ws.strGetGridTag(4), QString());
    EXPECT_EQ(ws.vsfBM->row(), 4);
    EXPECT_EQ(ws.vsfBM->col(), 1);
    // 050 would go above 100 (row 5 now); the blank row does not stop it earlier
    EXPECT_EQ(ws.intInsertGridField(MakeField("050", "  ", "$ax")), 5);
    EXPECT_EQ(ws.strGetGridTag(4), QString());
    // and a lookup never matches it
    EXPECT_EQ(ws.intFindTagRow(QString()), ws.vsfBM->rows() == 0 ? 0 : 1); // the leader row's empty tag
}

TEST_F(WorksheetFields, DeleteByTagOrByMarks)
{
    const QStringList all = rows(ws);
    ws.MARC_EDIT_DeleteFields("606");
    QStringList expected = all;
    expected.removeAt(6);
    expected.removeAt(5);
    EXPECT_EQ(rows(ws), expected);
    EXPECT_EQ(ws.vsfBM->row(), 1);
    EXPECT_EQ(ws.vsfBM->col(), 3);

    SetUp();
    ws.subMarkRow(3);
    ws.subMarkRow(6);
    ws.subMarkRow(1); // the leader row is never removed
    ws.MARC_EDIT_DeleteFields(QString());
    expected = all;
    expected.removeAt(4); // row 6
    expected.removeAt(1); // row 3
    EXPECT_EQ(rows(ws), expected);
    EXPECT_EQ(ws.strGetGridData(1), ws.m_udtMarc.Leader.toString());
    for (int r = 0; r < ws.vsfBM->rows() + 1; ++r)
        EXPECT_FALSE(ws.blnIsRowMarked(r)) << r; // recoloured

    SetUp();
    ws.vsfBM->select(4, 2);
    ws.MARC_EDIT_DeleteFields(QString()); // nothing marked
    EXPECT_EQ(rows(ws), all);
    EXPECT_EQ(ws.vsfBM->row(), 1);
    EXPECT_EQ(ws.vsfBM->col(), 3);
}

TEST_F(WorksheetFields, MarksAndColoursFollowTheRecordKind)
{
    const struct
    {
        int kind;
        QColor base;
    } cases[] = { { 0, QColor(240, 251, 255) }, { 1, QColor(255, 255, 255) }, { 2, QColor(240, 251, 255) } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        ws.m_udtMarc.Kind = c.kind;
        for (const int mode : { 0, 1, 2 }) {
            ws.m_MarcMode = mode;
            ws.subSetGridColor();
            EXPECT_EQ(ws.vsfBM->cellBackColor(2, 3), c.base);
            ws.subMarkRow(4);
            EXPECT_TRUE(ws.blnIsRowMarked(4));
            EXPECT_EQ(ws.vsfBM->cellBackColor(4, 1), QColor(255, 225, 225));
            EXPECT_EQ(ws.vsfBM->cellBackColor(4, 3), QColor(255, 225, 225));
            EXPECT_FALSE(ws.blnIsRowMarked(5));
            ws.subUnmarkRow(4);
            EXPECT_FALSE(ws.blnIsRowMarked(4));
            EXPECT_EQ(ws.vsfBM->cellBackColor(4, 2), c.base);
        }
    }
    EXPECT_FALSE(ws.blnIsRowMarked(ws.vsfBM->rows()));
    EXPECT_FALSE(ws.blnIsRowMarked(-1));
}

TEST_F(WorksheetFields, CellAccess)
{
    EXPECT_EQ(ws.intFindTagRow("606"), 7);
    EXPECT_EQ(ws.intFindTagRow("607"), ws.vsfBM->rows()); // missing: the row count
    ws.subSetGridIndicators(4, "01");
    ws.subSetGridData(4, "$ax");
    EXPECT_EQ(ws.strGetGridInd(4), "01");
    EXPECT_EQ(ws.strGetGridData(4), "$ax");
    EXPECT_EQ(ws.strGetGridTag(4), "100");
    ws.intRemoveGridRow(4);
    EXPECT_EQ(ws.strGetGridTag(4), "200");
    EXPECT_EQ(ws.vsfBM->row(), 0);
    EXPECT_EQ(ws.vsfBM->col(), 0);
}

} // namespace
