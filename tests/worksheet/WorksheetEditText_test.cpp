// The text rules of cell editing, pinyin and field completion that need no grid.

#include "WorksheetFixture.h"

#include "marc/worksheet/WorksheetPinyin.h"
#include "marc/worksheet/WorksheetText.h"

#include <map>

#include <gtest/gtest.h>

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(WorksheetEditText, SubfieldAtTheCaret)
{
    const struct
    {
        const char *text; // '$' is the delimiter
        int caret;
        const char *selected;
    } cases[] = {
        { "$a读者$f主办", 2, "读者" }, // just after the code
        { "$a读者$f主办", 4, "读者" }, // at the end of the text
        { "$a读者$f主办", 0, "读者" }, // caret 0 counts as 1
        { "$a读者$f主办", 5, "主办" }, // right after the next delimiter
        { "$a读者$f主办", 8, "主办" }, // the end of the cell
        { "abc$d1", 2, "abc" }, // no delimiter before the caret: the text before the first
        { "$a", 2, "" },
        { "plain", 3, "plain" },
    };
    for (const auto &c : cases) {
        const QString text = u8(c.text);
        int start = -1, length = -1;
        subSubfieldAtCaret(text, u'$', c.caret, start, length);
        EXPECT_EQ(text.mid(start, length), u8(c.selected)) << c.text << " at " << c.caret;
    }
}

TEST(WorksheetEditText, OnlySubfieldAIsProtected)
{
    const struct
    {
        const char *text;
        int caret;
        bool inA;
    } cases[] = {
        { "$aTP31$b12", 3, true }, { "$aTP31$b12", 0, true }, // caret 0 counts as 1
        { "$aTP31$b12", 8, false }, // in subfield b
        { "$aTP31$b12", 6, true }, // the end of subfield a
        { "$aTP31$b12", 7, false }, // right after the delimiter of b
        { "$bx$ay", 5, true }, // the nearest delimiter decides
        { "TP31", 2, false }, // no delimiter before the caret
        { "$A", 2, false }, // the code is compared exactly
    };
    for (const auto &c : cases)
        EXPECT_EQ(blnCaretInSubfieldA(u8(c.text), u'$', c.caret), c.inA) << c.text << " at " << c.caret;
}

TEST(WorksheetEditText, RowHeightWhileTyping)
{
    const struct
    {
        int bytes;
        bool chinese;
        int colTwips, current, height;
    } cases[] = {
        { 25, false, 1500, 285, 765 }, // 10 bytes a line: three lines
        { 9, false, 1500, 765, 285 }, // shrinks again
        { 10, false, 1500, 285, 525 }, // a full line starts the next
        { 24, true, 1500, 285, 765 }, // twelve Chinese characters count 24 bytes
        { 25, false, 149, 400, 400 }, // narrower than one byte: unchanged
        { 0, false, 1500, 765, 285 },
    };
    for (const auto &c : cases) {
        const QString text = c.chinese ? QString(c.bytes / 2, QChar(0x4E2D)) : QString(c.bytes, u'x');
        EXPECT_EQ(intTypingRowHeight(text, c.colTwips, c.current), c.height) << c.bytes;
    }
}

TEST(WorksheetEditText, PinyinGoesIntoTheUpperCaseTwin)
{
    const struct
    {
        const char *text;
        int selStart, selLength;
        const char *pinyin;
        bool done;
        const char *after;
        int caret;
    } cases[] = {
        // no twin yet: inserted right after the selected subfield
        { "$a读者$f主办", 2, 2, "Du Zhe", true, "$a读者$ADu Zhe$f主办", 12 },
        // a twin already there is replaced, wherever it stands
        { "$a读者$Aold$f主办", 2, 2, "Du Zhe", true, "$a读者$ADu Zhe$f主办", 12 },
        { "$Aold$a读者", 7, 2, "Du Zhe", true, "$ADu Zhe$a读者", 8 },
        { "$a读者", 2, 2, "Du Zhe", true, "$a读者$ADu Zhe", 12 },
        { "$e文摘", 2, 2, "Wen Zhai", true, "$e文摘$EWen Zhai", 14 },
        // no letter code before the selection: nothing happens
        { "$1读者", 2, 2, "Du Zhe", false, "$1读者", -1 },
        { "读者$a", 0, 2, "Du Zhe", false, "读者$a", -1 },
        { "x读者", 1, 2, "Du Zhe", false, "x读者", -1 },
    };
    for (const auto &c : cases) {
        QString text = u8(c.text);
        int caret = -1;
        EXPECT_EQ(blnPutPinyinTwin(text, u'$', c.selStart, c.selLength, u8(c.pinyin), caret), c.done)
            << c.text;
        EXPECT_EQ(text, u8(c.after)) << c.text;
        EXPECT_EQ(caret, c.caret) << c.text;
    }
}

TEST(WorksheetEditText, NewFieldDefaultsFromItsDescription)
{
    FieldInfo &title = g_udtFieldInfo[0][0];
    title.Tag = "200";
    title.IndText[0] = u8("1题名有检索意义");
    title.IndText[1] = u8("_未定义");
    title.SubCount = 3;
    title.Subfields = { { "a", { "1", "1" }, u8("正题名") }, { "e", { "0", "1" }, u8("其他题名信息") },
        { "f", { "1", "1" }, u8("第一责任说明") }, {} };
    FieldInfo &notes = g_udtFieldInfo[0][1];
    notes.Tag = "300";
    notes.IndText[0] = "_";
    notes.IndText[1] = "_";
    FieldInfo &control = g_udtFieldInfo[0][2];
    control.Tag = "005";
    g_intFieldInfoCnt[0] = 3;
    const struct
    {
        const char *tag;
        bool subfieldA; // false: the order list's form
        bool found;
        const char *ind, *data;
    } cases[] = {
        { "200", true, true, "1 ", "$a$f" }, // the mandatory subfields in order
        { "300", true, true, "  ", "$a" }, // none mandatory above 009
        { "005", true, true, "", "" }, // no indicator hints, and a control field's data stays empty
        { "999", true, false, "", "" },
        { "200", false, true, "1 ", "$a$f" },
        { "300", false, true, "  ", "" }, // the order list puts no subfield a in
    };
    for (const auto &c : cases) {
        QString ind, data;
        EXPECT_EQ(blnFieldDefaults(0, c.tag, u'$', ind, data, c.subfieldA), c.found) << c.tag;
        EXPECT_EQ(ind, u8(c.ind)) << c.tag << c.subfieldA;
        EXPECT_EQ(data, u8(c.data)) << c.tag << c.subfieldA;
    }
    for (auto &info : g_udtFieldInfo[0])
        info = FieldInfo();
    g_intFieldInfoCnt[0] = 0;
}

TEST(WorksheetEditText, PublisherPrefixAndRotatedSubjects)
{
    const std::pair<const char *, const char *> prefixes[] = {
        { "7-5004-1234-5", "7-5004" },
        { "978-7-5004-1234-5", "978-7" },
        { "7-50041234", "7-50041234" }, // one hyphen: looked up whole
        { "7500412345", "7500412345" },
    };
    for (const auto &[isbn, prefix] : prefixes)
        EXPECT_EQ(strIsbnPublisherPrefix(isbn), QString::fromLatin1(prefix)) << isbn;

    EXPECT_EQ(strRotatedSubjects(u8("期刊-中国-目录")),
        (QStringList { u8("中国-期刊-目录"), u8("目录-期刊-中国") }));
    EXPECT_EQ(strRotatedSubjects("A-B"), QStringList { "B-A" });
    EXPECT_EQ(strRotatedSubjects("AB"), QStringList());
}

// The dictionaries of a test: phrases and readings by character, and the questions asked.
struct FakeDictionary
{
    std::multimap<QChar, PinyinPhrase> phrases; // in the order the lookup returns them
    std::map<QChar, QStringList> readings;
    QStringList answers; // one per question, in turn
    QStringList asked; // "text@index"
    int lookups = 0;

    PinyinLookups lookups_()
    {
        PinyinLookups l;
        l.phrases = [this](QChar c) {
            ++lookups;
            QVector<PinyinPhrase> out;
            auto [from, to] = phrases.equal_range(c);
            for (auto it = from; it != to; ++it)
                out.push_back(it->second);
            return out;
        };
        l.readings = [this](QChar c) {
            ++lookups;
            auto it = readings.find(c);
            return it == readings.end() ? QStringList() : it->second;
        };
        l.choose = [this](const QString &text, int index, const QStringList &r) {
            asked << text + u'@' + QString::number(index) + u':' + r.join(u'/');
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        return l;
    }
};

TEST(WorksheetPinyin, PhrasesFirstThenCharacterByCharacter)
{
    FakeDictionary d;
    d.phrases.insert({ QChar(u'中'), { u8("中国人民"), "zhong guo ren min" } }); // not continued below
    d.phrases.insert({ QChar(u'中'), { u8("中国"), "zhong guo" } });
    d.phrases.insert({ QChar(u'中'), { u8("中"), "ZHONG1" } }); // a one-character phrase is not used
    d.readings = { { QChar(u'中'), { "zhong" } }, { QChar(u'文'), { "wen" } },
        { QChar(u'行'), { "xing", "hang" } }, { QChar(u'银'), { "yin" } } };
    const struct
    {
        const char *text, *pinyin;
    } cases[] = {
        { "中国abc", "Zhong Guo Abc" }, { "中文", "Zhong Wen" }, { "ABC 12", "Abc 12" }, { "", "" },
        { "中国  文", "Zhong Guo Wen" }, // blanks between words come out single
        { "鑫文", "鑫wen" }, // no reading: glued to what follows
        { "1998年中文", "1998 年zhong Wen" }, // a run of other characters is closed by one blank
    };
    for (const auto &c : cases)
        EXPECT_EQ(strComposePinyin(u8(c.text), d.lookups_()), u8(c.pinyin)) << c.text;
    EXPECT_TRUE(d.asked.isEmpty());
}

TEST(WorksheetPinyin, ACharacterOfSeveralReadingsIsAskedEachTime)
{
    FakeDictionary d;
    d.phrases.insert({ QChar(u'银'), { u8("银行"), "yin hang" } });
    d.readings = { { QChar(u'行'), { "xing", "hang" } }, { QChar(u'银'), { "yin" } } };
    d.answers = { "hang", "xing" };
    EXPECT_EQ(strComposePinyin(u8("行银行行"), d.lookups_()), u8("Hang Yin Hang Xing"));
    EXPECT_EQ(d.asked, (QStringList { u8("行银行行@0:xing/hang"), u8("行银行行@3:xing/hang") }));
}

} // namespace
