#include "marc/CataBaseParam.h"
#include "support/ShippedConfig.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

const FieldInfo *describedField(int kind, const QString &tag)
{
    for (int i = 0; i < g_intFieldInfoCnt[kind]; ++i)
        if (g_udtFieldInfo[kind][i].Tag == tag)
            return &g_udtFieldInfo[kind][i];
    return nullptr;
}

QString subfieldNamed(const FieldInfo &f, const QString &code)
{
    for (int i = 0; i < f.SubCount; ++i)
        if (f.Subfields[i].Code == code)
            return f.Subfields[i].Name;
    return QString();
}

struct ShippedField
{
    int kind;
    const char *tag;
    const char *flags; // mandatory, repeatable
    char ind1, ind2; // default indicators as written ('_' blank), 0 for a control field
    const char *code; // one subfield and its name
    const char *subfieldName;
};

// Fields the worksheet editors and the hint box need, as the formats define them.
const ShippedField kShippedFields[] = {
    { 0, "HDR", "10", 0, 0, "", "" }, // the name of the worksheet's leader row
    { 0, "001", "10", 0, 0, "", "" },
    { 0, "011", "01", '_', '_', "a", "ISSN" },
    { 0, "100", "10", '_', '_', "a", "通用处理数据" },
    { 0, "110", "00", '_', '_', "a", "连续出版物编码数据" },
    { 0, "200", "10", '1', '_', "a", "正题名" },
    { 0, "207", "00", '_', '0', "a", "卷期编号：年代和卷期标识" },
    { 0, "326", "01", '_', '_', "b", "出版频率的日期" },
    { 0, "430", "01", '_', '1', "1", "连接数据" },
    { 0, "530", "01", '0', '_', "b", "限定词" },
    { 0, "606", "01", '0', '_', "x", "论题复分" },
    { 0, "690", "01", '_', '_', "a", "分类号" },
    { 0, "801", "11", '_', '0', "b", "机构名称" },
    { 1, "HDR", "10", 0, 0, "", "" },
    { 1, "008", "10", 0, 0, "", "" },
    { 1, "022", "01", '_', '_', "l", "ISSN-L" },
    { 1, "222", "01", '_', '0', "a", "识别题名" },
    { 1, "245", "10", '1', '0', "c", "责任说明" },
    { 1, "310", "00", '_', '_', "a", "当前出版频率" },
    { 1, "362", "01", '0', '_', "a", "出版日期和/或卷期标识" },
    { 1, "780", "01", '0', '0', "x", "ISSN" },
    { 1, "853", "01", '3', '3', "w", "出版频率" },
};

TEST(ShippedFieldInfo, SerialsFieldsAreDescribed)
{
    QString error;
    ASSERT_TRUE(LIB_LoadFieldInfoFile(shippedCfgPath("BM/BaseParam/BM_CN_FieldInfo.ini"), 0, error))
        << error.toStdString();
    ASSERT_TRUE(LIB_LoadFieldInfoFile(shippedCfgPath("BM/BaseParam/BM_US_FieldInfo.ini"), 1, error))
        << error.toStdString();
    for (int kind : { 0, 1 }) {
        EXPECT_GT(g_intFieldInfoCnt[kind], 100) << kind;
        QSet<QString> tags;
        QString previous;
        for (int i = 0; i < g_intFieldInfoCnt[kind]; ++i) {
            const FieldInfo &f = g_udtFieldInfo[kind][i];
            EXPECT_FALSE(tags.contains(f.Tag)) << f.Tag.toStdString();
            EXPECT_LT(previous, f.Tag) << "in tag order: " << f.Tag.toStdString();
            tags.insert(f.Tag);
            previous = f.Tag;
            EXPECT_FALSE(f.Name.isEmpty()) << f.Tag.toStdString();
            for (const QString &flag : f.Flags)
                EXPECT_TRUE(flag == "0" || flag == "1") << f.Tag.toStdString();
            // a data field has both hints, each led by its default value
            if (f.SubCount == 0)
                continue;
            for (const QString &hint : f.IndText) {
                EXPECT_TRUE(!hint.isEmpty() && (hint[0] == u'_' || hint[0].isDigit())) << f.Tag.toStdString();
            }
        }
    }
    for (const ShippedField &s : kShippedFields) {
        const FieldInfo *f = describedField(s.kind, QLatin1String(s.tag));
        ASSERT_NE(f, nullptr) << s.kind << " " << s.tag;
        EXPECT_EQ(f->Flags[0] + f->Flags[1], QLatin1String(s.flags)) << s.tag;
        if (!s.ind1) {
            EXPECT_EQ(f->SubCount, 0) << s.tag;
            EXPECT_TRUE(f->IndText[0].isEmpty() && f->IndText[1].isEmpty()) << s.tag;
            continue;
        }
        EXPECT_EQ(f->IndText[0].left(1), QString(QLatin1Char(s.ind1))) << s.tag;
        EXPECT_EQ(f->IndText[1].left(1), QString(QLatin1Char(s.ind2))) << s.tag;
        EXPECT_EQ(subfieldNamed(*f, QLatin1String(s.code)), QString::fromUtf8(s.subfieldName)) << s.tag;
    }
}

} // namespace
