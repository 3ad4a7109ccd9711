/*
 * Checks the reading of field descriptions, first a single line with LIB_ParseFieldInfoLine and
 * then a whole GBK file with LIB_LoadFieldInfoFile. The file loader puts line n into slot n - 1 of
 * g_udtFieldInfo for the given format and the number of lines into g_intFieldInfoCnt. Both return
 * false on a fault and give the reason in the error text.
 */
#include "CataParamScope.h"
#include "marc/CataBaseParam.h"
#include "platform/Codec.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(FieldInfoLine, ItemsFlagsIndicatorsAndSubfields)
{
    FieldInfo f;
    QString error;
    // The items are tag, name, extra text, flags, two indicators and then the subfields, each
    // ended by a comma.
    ASSERT_TRUE(LIB_ParseFieldInfoLine(
        "200,题名与责任说明,T,11,1_题名检索意义,__,a11正题名,f01第一责任说明,", f, error));
    EXPECT_EQ(f.Tag, "200");
    EXPECT_EQ(f.Name, "题名与责任说明");
    EXPECT_EQ(f.Extra, "T");
    EXPECT_EQ(f.Flags[0], "1");
    EXPECT_EQ(f.Flags[1], "1");
    EXPECT_EQ(f.IndText[0], "1_题名检索意义");
    EXPECT_EQ(f.IndText[1], "__");
    ASSERT_EQ(f.SubCount, 2);
    ASSERT_EQ(f.Subfields.size(), 3); // slots 0..SubCount, the last one empty
    EXPECT_EQ(f.Subfields[0].Code, "a");
    EXPECT_EQ(f.Subfields[0].Name, "正题名");
    // A subfield starts with its code and two flags, and the rest is its name: "f01" gives code
    // "f" and flags "0" and "1".
    EXPECT_EQ(f.Subfields[1].Flags[0], "0");
    EXPECT_EQ(f.Subfields[1].Flags[1], "1");
    EXPECT_EQ(f.Subfields[1].Name, "第一责任说明");
    EXPECT_TRUE(f.Subfields[2].Code.isEmpty());

    // a field without indicators and subfields; a short tag is padded; text after the
    // last comma is ignored
    ASSERT_TRUE(LIB_ParseFieldInfoLine("1,记录标识号,,10,", f, error));
    EXPECT_EQ(f.Tag, "1  ");
    EXPECT_EQ(f.SubCount, 0);
    // f still held the subfields of the line before, so parsing must clear them.
    EXPECT_TRUE(f.Subfields.isEmpty());
    ASSERT_TRUE(LIB_ParseFieldInfoLine("0110,ISSN,,01,##,##,a00ISSN,tail", f, error));
    // A tag of four characters is cut to three.
    EXPECT_EQ(f.Tag, "011");
    EXPECT_EQ(f.SubCount, 1);
    EXPECT_EQ(f.Subfields[0].Name, "ISSN");

    for (const char *bad : { "", "200", "200,题名", "200,题名,T", "200,题名,T,1" }) {
        EXPECT_FALSE(LIB_ParseFieldInfoLine(QString::fromUtf8(bad), f, error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST(FieldInfoFile, LinesFillSlotsAndAFaultNamesFileAndLine)
{
    const marctest::CataParamScope tables;
    QTemporaryDir dir;
    const QString path = dir.filePath("BM_CN_FieldInfo.ini");
    // The QFile closes when the lambda returns, so the text is on disk before the loader opens the
    // file.
    auto write = [&](const QString &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(codec::toGbk(text));
    };
    QString error;
    // Mixes CR LF, a lone CR and a lone LF; each must end a line, or the count would not be 3.
    write("001,记录标识号,,10,\r\n011,国际标准连续出版物号,,01,##,##,a00ISSN,\r110,编码数据字段：连续出版物,,"
          "10,##,##,a10连续出版物编码数据,\n");
    ASSERT_TRUE(LIB_LoadFieldInfoFile(path, 0, error)) << error.toStdString();
    EXPECT_EQ(g_intFieldInfoCnt[0], 3);
    EXPECT_EQ(g_udtFieldInfo[0][2].Tag, "110");
    EXPECT_EQ(g_udtFieldInfo[0][1].Subfields[0].Name, "ISSN");

    write("001,记录标识号,,10,\n011,ISSN\n");
    EXPECT_FALSE(LIB_LoadFieldInfoFile(path, 0, error));
    // Lines are counted from 1 in the message, and the short second line is the faulty one.
    EXPECT_TRUE(error.contains(path + " line 2")) << error.toStdString();

    EXPECT_FALSE(LIB_LoadFieldInfoFile(dir.filePath("missing.ini"), 1, error));
    EXPECT_TRUE(error.contains("missing.ini")) << error.toStdString();
}

} // namespace
