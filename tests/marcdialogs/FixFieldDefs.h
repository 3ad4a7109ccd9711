/*
 * Builds fixed-field definitions straight into the global tables g_udtFixField and
 * g_intFixFieldCnt, so tests can work with or without the definition files. addDef takes the next
 * slot of a kind, and addGroup then appends one group of positions to it, with codeList turning a
 * blank-separated string into the list of codes. fillCN, fillUS and loadShipped empty the kinds
 * they write, so the last call decides what the tables hold. addSmallCN only appends, so it comes
 * after a call that has filled kind 0.
 */
#pragma once
// Fixed-field definitions: the shipped definition files loaded, and small ones built in code
// in the layouts of the real ones (the CN MARC leader and field 100, fields of two subfields
// and of codes shorter than their position, the MARC 21 leader, field 008 with its seven
// material types and field 007 with its twelve categories of material, each of its own length).

#include "marc/CataBaseParam.h"

#include <QChar>

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>
#include <utility>

// Texts in failure messages as text, the delimiter as "^".
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << QString(text).replace(QChar(char16_t(31)), u'^').toStdString() << '"';
}

namespace fixdefs {

// Describes one position inside a group. The order of the members matters, as the definitions are
// written as brace lists, and leaving out the codes makes a position without a code list.
struct Pos
{
    const char *name;
    int length;
    const char *codes = ""; // codes separated by blanks
};

// Runs of blanks yield no empty codes. "aa bb cc" gives three entries and a Count of 3, and an
// empty string gives a Count of 0. A # is kept as a code like any other character.
inline FixCodeList codeList(const char *codes)
{
    FixCodeList list;
    for (const QString &c : QString::fromUtf8(codes).split(u' ', Qt::SkipEmptyParts)) {
        // Code and Text grow together, so one index serves both.
        list.Code << c;
        list.Text << QStringLiteral("代码 ") + c;
    }
    list.Count = int(list.Code.size());
    return list;
}

// Appends one entry to each of the parallel lists of the definition. They must keep the same
// length, because a group is found by the same index in all of them.
inline void addGroup(
    FixFieldDef &def, const QString &code, const QString &title, std::initializer_list<Pos> positions)
{
    // The codes of all groups run together in one string. The codes used in this header are two
    // characters wide, so the code of group i starts at 2 * i: BK at 0, CF at 2. The leaders have
    // two blanks for their code to keep that width.
    def.SubField += code;
    def.PartTitle << title;
    def.PosCount << int(positions.size());
    QStringList names;
    QVector<int> lengths;
    QVector<FixCodeList> codes;
    for (const Pos &p : positions) {
        names << QString::fromUtf8(p.name);
        lengths << p.length;
        codes << codeList(p.codes);
    }
    def.PosName << names;
    def.PosLen << lengths;
    def.PosCodes << codes;
}

// Counts the slot as used at once and clears what it held before. The result refers to the slot in
// the table itself, so groups added through it need no copying back.
inline FixFieldDef &addDef(int kind, const char *tag, const char *title)
{
    FixFieldDef &def = g_udtFixField[kind][g_intFixFieldCnt[kind]++];
    def = FixFieldDef();
    def.Tag = QString::fromLatin1(tag);
    def.WindowTitle = QString::fromUtf8(title);
    return def;
}

inline void clearKind(int kind)
{
    // Slots beyond the count are cleared as well, so nothing from a longer earlier set is left
    // behind.
    for (FixFieldDef &d : g_udtFixField[kind])
        d = FixFieldDef();
    g_intFixFieldCnt[kind] = 0;
}

// After the definitions of kind 0: a field of two subfields, a and b, and one whose position is
// longer than its codes.
inline void addSmallCN(int subIdRep)
{
    const QString delimiter = QChar(char16_t(subIdRep));
    FixFieldDef &two = addDef(0, "191", "191 测试字段");
    // The first position has codes that fill its two characters, the second has a length of 1 and
    // no codes. With subfield b of 3 characters, the field tests moving between groups.
    addGroup(two, delimiter + u'a', QStringLiteral("甲"), { { "甲一", 2, "aa bb cc" }, { "甲二", 1 } });
    addGroup(two, delimiter + u'b', QStringLiteral("乙"), { { "乙一", 3 } });
    // The position is 3 long while x, y and z are single characters and xyz fills it, which covers
    // both short and full codes.
    addGroup(addDef(0, "192", "192 测试字段"), delimiter + u'a', QStringLiteral("丙"),
        { { "丙一", 3, "x y z xyz" } });
}

// The CN MARC definitions; group codes use the delimiter display character `subIdRep` as the
// loader leaves it.
inline void fillCN(int subIdRep)
{
    // Emptying the kind first lets a test call this again without doubling the definitions.
    clearKind(0);
    const QString delimiter = QChar(char16_t(subIdRep));
    // The lengths add up to 24, the size of a MARC leader. A changed length shifts the offset of
    // the positions after it.
    addGroup(addDef(0, "HDR", "CN MARC 头标区"), QStringLiteral("  "), QStringLiteral("头标"),
        { { "记录长度", 5 }, { "记录状态", 1, "c d n o p" },
            { "执行代码：记录类型", 1, "a b c d e f g i j k l m r" }, { "执行代码：书目级别", 1, "a c m s" },
            { "执行代码：层次等级", 1, "# 0 1 2" }, { "未定义", 1 }, { "指示符长度", 1, "2" },
            { "子字段标识符长度", 1, "2" }, { "数据基地址", 5 }, { "记录附加定义：编目等级", 1, "# 1 2 3" },
            { "记录附加定义：著录格式", 1, "# i n" }, { "未定义", 1 }, { "地址目次区结构", 4, "450#" } });
    // The lengths add up to 36. Some positions are longer than their codes: the character set
    // takes 4 characters with codes of 2, and the audience takes 3 with codes of 1, so such a
    // position can hold several codes.
    addGroup(addDef(0, "100", "100 通用处理数据"), delimiter + u'a', QStringLiteral("通用处理数据"),
        { { "入档日期", 8 }, { "出版日期类型", 1, "a b c d e f g h i j u" }, { "出版年1", 4 },
            { "出版年2", 4 }, { "阅读对象代码", 3, "a b c d e k m u #" },
            { "政府出版物代码", 1, "a b c d e f g h u y z" }, { "修改记录代码", 1, "0 1" },
            { "编目语种代码", 3, "chi eng jpn rus ger fre" }, { "音译代码", 1, "a b c y" },
            { "字符集", 4, "01 02 03 10 11 50" }, { "补充字符集", 4 },
            { "题名文字代码", 2, "ba ca da ea fa ha #" } });
    // Comes last, so HDR and 100 keep slots 0 and 1 and the small fields take 2 and 3.
    addSmallCN(subIdRep);
}

// Loads the shipped definition files of the CN MARC and MARC 21 bibliographic kinds from
// `folder`, with the delimiter display character `subIdRep`; false, with the fault in `error`.
inline bool loadShipped(const QString &folder, int subIdRep, QString &error)
{
    // Both kinds are emptied before loading, so a failed load leaves no older definitions that
    // could pass for loaded ones.
    clearKind(0);
    clearKind(1);
    QString faultFile;
    const QChar delimiter { char16_t(subIdRep) };
    // The second load runs only if the first succeeds, so the fault and the file name belong to
    // the first load that failed. Kind 1 gets field 008 from a file of its own.
    if (!LIB_LoadFixFieldFile(
            folder + QStringLiteral("/BM_CN_FixField.ini"), QString(), 0, delimiter, error, faultFile)
        || !LIB_LoadFixFieldFile(folder + QStringLiteral("/BM_US_FixField.ini"),
            folder + QStringLiteral("/BM_US_008_FixField.ini"), 1, delimiter, error, faultFile)) {
        error = faultFile + QStringLiteral(": ") + error;
        return false;
    }
    // Loading without a fault is not enough: either kind left with no definition also gives false.
    return g_intFixFieldCnt[0] > 0 && g_intFixFieldCnt[1] > 0;
}

// These positions are shared by the groups of field 008. The first five take 6 + 1 + 4 + 4 + 3 =
// 18 characters, and language, modified record and source close the field with 3 + 1 + 1 = 5.
inline constexpr Pos kDateEntered { "入档日期", 6 };
inline constexpr Pos kTypeOfDate { "日期类型/出版状态", 1, "b c d e i k m n p q r s t u |" };
inline constexpr Pos kDate1 { "日期1", 4 };
inline constexpr Pos kDate2 { "日期2", 4 };
inline constexpr Pos kPlace { "出版地", 3 };
inline constexpr Pos kGovPub { "政府出版物", 1, "# a c f i l m o s u z |" };
inline constexpr Pos kLanguage { "语种", 3, "chi eng fre ger jpn rus und" };
inline constexpr Pos kModified { "修改记录", 1, "# d o r s x |" };
inline constexpr Pos kSource { "编目来源", 1, "# c d u |" };
inline constexpr Pos kFormOfItem { "文献形式", 1, "# a b c d f o q r s |" };

// The MARC 21 definitions: the leader, 008 and 007.
inline void fillUS()
{
    clearKind(1);
    // As with the CN MARC leader, the lengths add up to 24.
    addGroup(addDef(1, "HDR", "MARC 21 头标"), QStringLiteral("  "), QStringLiteral("头标"),
        { { "记录长度", 5 }, { "记录状态", 1, "a c d n p" }, { "记录类型", 1, "a c d e f g i j k m o p r t" },
            { "书目级别", 1, "a b c d i m s" }, { "控制类型", 1, "# a" }, { "字符编码体系", 1, "# a" },
            { "指示符计数", 1, "2" }, { "子字段代码计数", 1, "2" }, { "数据基地址", 5 },
            { "编码级别", 1, "# 1 2 3 4 5 7 8 u z" }, { "著录格式", 1, "# a c i n u" },
            { "多部分资源记录级别", 1, "# a b c" }, { "款目图", 4, "4500" } });
    FixFieldDef &f008 = addDef(1, "008", "008 定长数据元素");
    // Stands for the 17 characters between place and language where a material type is not split
    // up further. With the shared 18 before and 5 after, the field is 40 long.
    const Pos specific { "资料专用", 17 };
    // The positions from illustrations to biography add up to the same 17 characters, so language
    // starts at offset 35 here as in the other groups.
    addGroup(f008, QStringLiteral("BK"), QStringLiteral("图书"),
        { kDateEntered, kTypeOfDate, kDate1, kDate2, kPlace,
            { "图表", 4, "# a b c d e f g h i j k l m o p |" }, { "读者对象", 1, "# a b c d e f g j |" },
            kFormOfItem, { "内容特征", 4, "# a b c d e f g i j k l m n o p q r s t u v w y z 2 5 6 |" },
            kGovPub, { "会议出版物", 1, "0 1 |" }, { "纪念文集", 1, "0 1 |" }, { "索引", 1, "0 1 |" },
            { "未定义", 1 }, { "文学体裁", 1, "0 1 c d e f h i j m p s u |" }, { "传记", 1, "# a b c d |" },
            kLanguage, kModified, kSource });
    addGroup(f008, QStringLiteral("CF"), QStringLiteral("计算机文件"),
        { kDateEntered, kTypeOfDate, kDate1, kDate2, kPlace, specific, kLanguage, kModified, kSource });
    addGroup(f008, QStringLiteral("MU"), QStringLiteral("乐谱"),
        { kDateEntered, kTypeOfDate, kDate1, kDate2, kPlace, specific, kLanguage, kModified, kSource });
    // This group is split up as well and again uses 17 characters, with form of item and
    // government publication at the same offsets as in BK: 23 and 28.
    addGroup(f008, QStringLiteral("CR"), QStringLiteral("连续性资源"),
        { kDateEntered, kTypeOfDate, kDate1, kDate2, kPlace,
            { "出版频率", 1, "# a b c d e f g h i j k m q s t u w z |" }, { "规律性", 1, "n r u x |" },
            { "未定义", 1 }, { "连续性资源类型", 1, "# d g h j l m n p s t w |" },
            { "原件形式", 1, "# a b c d e f o q r s |" }, kFormOfItem,
            { "整体性质", 1, "# a b c d e f g h i k l m n o p q r s t u v w y z 5 6 |" },
            { "内容性质", 3, "# a b c d e f g h i k l m n o p q r s t u v w y z 5 6 |" }, kGovPub,
            { "会议出版物", 1, "0 1 |" }, { "未定义", 3 },
            { "题名原文字", 1, "# a b c d e f g h i j k u z |" }, { "款目著录规则", 1, "0 1 2 |" }, kLanguage,
            kModified, kSource });
    addGroup(f008, QStringLiteral("VM"), QStringLiteral("视觉资料"),
        { kDateEntered, kTypeOfDate, kDate1, kDate2, kPlace, specific, kLanguage, kModified, kSource });
    addGroup(f008, QStringLiteral("MX"), QStringLiteral("混合资料"),
        { kDateEntered, kTypeOfDate, kDate1, kDate2, kPlace, specific, kLanguage, kModified, kSource });
    addGroup(f008, QStringLiteral("MP"), QStringLiteral("地图"),
        { kDateEntered, kTypeOfDate, kDate1, kDate2, kPlace, specific, kLanguage, kModified, kSource });

    FixFieldDef &f007 = addDef(1, "007", "007 形态描述");
    // Pairs the category letter with the whole length of the field, including the letter itself.
    const std::pair<const char *, int> categories[] = { { "c", 14 }, { "a", 8 }, { "d", 6 }, { "g", 9 },
        { "h", 13 }, { "k", 6 }, { "m", 23 }, { "s", 14 }, { "t", 2 }, { "z", 2 }, { "v", 9 }, { "q", 2 } };
    // The groups share the code 07, so the code cannot tell them apart. The category letter does,
    // as the only code of the first position.
    for (const auto &[letter, length] : categories) {
        const QString title = QStringLiteral("类别 ") + QLatin1String(letter);
        // The rest is the length less the first two characters: c has 14, which leaves 12.
        // Categories of length 2 get no third position, since it would have length 0.
        if (length > 2)
            addGroup(f007, QStringLiteral("07"), title,
                { { "资料类别", 1, letter }, { "特定资料标识", 1 }, { "其余", length - 2 } });
        else
            addGroup(f007, QStringLiteral("07"), title, { { "资料类别", 1, letter }, { "特定资料标识", 1 } });
    }
}

} // namespace fixdefs
