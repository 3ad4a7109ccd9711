/*
 * Loads the two shipped field description files into the global tables, BM_CN as kind 0 and BM_US
 * as kind 1, and checks what the loader made of them. Two tests compare chosen fields and
 * subfields with the lists written here, and rules that hold for each entry, such as tag order,
 * flag values and unique subfield codes, are checked by walking the tables. Each test creates its
 * CataParamScope before it loads, and the small lookup functions then search the filled tables.
 */
#include "CataParamScope.h"
#include "marc/CataBaseParam.h"
#include "support/ShippedConfig.h"

#include <gtest/gtest.h>

#include <QSet>

#include <initializer_list>
#include <string>

namespace {

// Looks only at the entries in use, as counted for the kind, and gives nullptr for a tag that is
// not described. The pointer leads into the global table itself, so it should not be kept across
// another load.
const FieldInfo *describedField(int kind, const QString &tag)
{
    for (int i = 0; i < g_intFieldInfoCnt[kind]; ++i)
        if (g_udtFieldInfo[kind][i].Tag == tag)
            return &g_udtFieldInfo[kind][i];
    return nullptr;
}

// Codes are compared with case, which matters for fields such as 200 of kind 0, where "a" and "A"
// are two subfields with different flags.
const SubfieldInfo *describedSubfield(const FieldInfo &f, const QString &code)
{
    for (int i = 0; i < f.SubCount; ++i)
        if (f.Subfields[i].Code == code)
            return &f.Subfields[i];
    return nullptr;
}

// A missing subfield gives an empty name, which then fails the comparison with the expected one
// instead of ending in a null pointer.
QString subfieldNamed(const FieldInfo &f, const QString &code)
{
    const SubfieldInfo *s = describedSubfield(f, code);
    return s ? s->Name : QString();
}

// A file that fails to load ends this function, so the second is not tried after the first has
// failed. The calling test still goes on and works with whatever the tables hold.
void loadShippedFieldInfo()
{
    QString error;
    ASSERT_TRUE(LIB_LoadFieldInfoFile(shippedCfgPath("BM/BaseParam/BM_CN_FieldInfo.ini"), 0, error))
        << error.toStdString();
    ASSERT_TRUE(LIB_LoadFieldInfoFile(shippedCfgPath("BM/BaseParam/BM_US_FieldInfo.ini"), 1, error))
        << error.toStdString();
}

// One expected field. The row for 200 reads: mandatory and not repeatable ("10"), first indicator
// 1 and second blank by default, and a subfield "a" with the name given.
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
    { 0, "530", "00", '0', '_', "b", "限定词" },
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
    const marctest::CataParamScope tables;
    loadShippedFieldInfo();
    for (int kind : { 0, 1 }) {
        // Keeps the loop below from passing merely because a table is empty or was cut short.
        EXPECT_GT(g_intFieldInfoCnt[kind], 100) << kind;
        QSet<QString> tags;
        // Starts empty, which sorts before any tag, so the first field passes the order check.
        // Tags are compared as text, so HDR comes after the numeric ones.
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
            // The test for an empty hint has to come first, because hint[0] must not be read from
            // an empty string.
            for (const QString &hint : f.IndText) {
                EXPECT_TRUE(!hint.isEmpty() && (hint[0] == u'_' || hint[0].isDigit())) << f.Tag.toStdString();
            }
        }
    }
    for (const ShippedField &s : kShippedFields) {
        const FieldInfo *f = describedField(s.kind, QLatin1String(s.tag));
        // Must be fatal, as the pointer is used right below.
        ASSERT_NE(f, nullptr) << s.kind << " " << s.tag;
        EXPECT_EQ(f->Flags[0] + f->Flags[1], QLatin1String(s.flags)) << s.tag;
        // Only the null value marks a control field. The character '0', as in the row for 606, is
        // an indicator like any other and goes on to the checks below.
        if (!s.ind1) {
            EXPECT_EQ(f->SubCount, 0) << s.tag;
            EXPECT_TRUE(f->IndText[0].isEmpty() && f->IndText[1].isEmpty()) << s.tag;
            continue;
        }
        // A hint goes on after its default value, so just the first character is compared.
        EXPECT_EQ(f->IndText[0].left(1), QString(QLatin1Char(s.ind1))) << s.tag;
        EXPECT_EQ(f->IndText[1].left(1), QString(QLatin1Char(s.ind2))) << s.tag;
        EXPECT_EQ(subfieldNamed(*f, QLatin1String(s.code)), QString::fromUtf8(s.subfieldName)) << s.tag;
    }
}

// Each string packs three characters: "a10" is subfield a, mandatory and not repeatable, and "500"
// is subfield 5 with neither flag set.
struct ShippedSubfields
{
    int kind;
    const char *tag;
    // code followed by its mandatory and repeatable flags, for each subfield checked
    std::initializer_list<const char *> subfields;
};

// Subfields a serials cataloguer fills most; a new field of the worksheet starts with the
// mandatory ones, so a wrong mandatory flag shows up in every new record.
const ShippedSubfields kShippedSubfields[] = {
    { 0, "010", { "a00", "b00", "d00", "z01" } },
    { 0, "011", { "a00", "b00", "d00", "f00", "g01", "y01", "z01" } },
    { 0, "100", { "a10" } },
    { 0, "101", { "a11", "c01", "g00" } },
    { 0, "110", { "a10" } },
    { 0, "200", { "a11", "A01", "b01", "d01", "e01", "f01", "g01", "h01", "i01", "v00", "z01", "500" } },
    { 0, "207", { "a11", "z01" } },
    { 0, "210", { "a01", "b01", "c01", "d01", "e01", "f01", "g01", "h01" } },
    { 0, "215", { "a01", "c00", "d01", "e01" } },
    { 0, "225", { "a10", "v01", "x01" } },
    { 0, "326", { "a10", "b00" } },
    { 0, "430", { "111" } },
    { 0, "530", { "a10", "b00", "v00" } },
    { 0, "606", { "a10", "A00", "j01", "x01", "y01", "z01", "200", "300" } },
    { 0, "690", { "a10", "v00" } },
    { 0, "801", { "a10", "b10", "c00", "g01", "200" } },
    { 1, "022", { "a00", "l00", "m01", "y01", "z01", "200" } },
    { 1, "040", { "a10", "b00", "c10", "d01", "e01" } },
    { 1, "222", { "a10", "b00" } },
    { 1, "245", { "a10", "b00", "c00", "f00", "h00", "k01", "n01", "p01", "s00", "600" } },
    { 1, "260", { "a01", "b01", "c01", "e01", "f01", "g01", "300" } },
    { 1, "264", { "a01", "b01", "c01", "300", "600" } },
    { 1, "310", { "a10", "b00" } },
    { 1, "362", { "a10", "z00" } },
    { 1, "650", { "a10", "b00", "v01", "x01", "y01", "z01", "200", "001" } },
    { 1, "780", { "a00", "g01", "i01", "t00", "w01", "x00", "z01" } },
    { 1, "785", { "a00", "g01", "t00", "w01", "x00", "z01" } },
    { 1, "853", { "810", "a00", "i00", "u01", "w00", "y01" } },
    { 1, "880", { "610" } },
};

// Subfields that the list does not name are not checked here, so a field may describe more of them
// than are written above.
TEST(ShippedFieldInfo, SerialsSubfieldsHaveTheirFlags)
{
    const marctest::CataParamScope tables;
    loadShippedFieldInfo();
    for (const ShippedSubfields &s : kShippedSubfields) {
        const FieldInfo *f = describedField(s.kind, QLatin1String(s.tag));
        ASSERT_NE(f, nullptr) << s.kind << " " << s.tag;
        for (const char *expected : s.subfields) {
            const QString code = QString(QLatin1Char(expected[0]));
            const SubfieldInfo *sub = describedSubfield(*f, code);
            ASSERT_NE(sub, nullptr) << s.tag << " $" << expected[0];
            // Puts code and flags back into the form of the list, so that a failure shows both in
            // one short string.
            EXPECT_EQ((code + sub->Flags[0] + sub->Flags[1]).toStdString(), std::string(expected))
                << s.kind << " " << s.tag;
        }
    }
}

// Control fields, which are HDR and the tags below 010, must have neither subfields nor indicator
// hints; all other fields need at least one subfield.
TEST(ShippedFieldInfo, SubfieldsBelongToDataFieldsOnly)
{
    const marctest::CataParamScope tables;
    loadShippedFieldInfo();
    for (int kind : { 0, 1 }) {
        for (int i = 0; i < g_intFieldInfoCnt[kind]; ++i) {
            const FieldInfo &f = g_udtFieldInfo[kind][i];
            const std::string tag = f.Tag.toStdString();
            // Comparing as text works because numeric tags have three digits, so "008" sorts
            // before "010". HDR sorts after the digits and has to be named separately.
            const bool control = f.Tag == QLatin1String("HDR") || f.Tag < QLatin1String("010");
            if (control) {
                EXPECT_EQ(f.SubCount, 0) << kind << " " << tag;
                EXPECT_TRUE(f.IndText[0].isEmpty() && f.IndText[1].isEmpty()) << kind << " " << tag;
                continue;
            }
            // The hint check in SerialsFieldsAreDescribed skips fields without subfields, so a
            // data field that has lost them all is caught here.
            EXPECT_GT(f.SubCount, 0) << kind << " " << tag;
            QSet<QString> codes;
            for (int j = 0; j < f.SubCount; ++j) {
                const SubfieldInfo &sub = f.Subfields[j];
                EXPECT_EQ(sub.Code.size(), 1) << kind << " " << tag;
                // describedSubfield stops at the first match, so the other tests would not notice
                // a second entry with the same code.
                EXPECT_FALSE(codes.contains(sub.Code))
                    << kind << " " << tag << " $" << sub.Code.toStdString();
                codes.insert(sub.Code);
                for (const QString &flag : sub.Flags)
                    EXPECT_TRUE(flag == "0" || flag == "1")
                        << kind << " " << tag << " $" << sub.Code.toStdString();
                EXPECT_FALSE(sub.Name.isEmpty()) << kind << " " << tag << " $" << sub.Code.toStdString();
            }
        }
    }
}

} // namespace
