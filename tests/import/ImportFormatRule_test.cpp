// The rule on field 092 that every stored import format keeps.

#include "import/ImportFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportFormatRule, LastRowOfField092NamesTheSubfieldOfTheMarcKind)
{
    const QString missing = QStringLiteral("E092字段必须填写，子字段为a或者b！");
    const QString wrong = QStringLiteral("E092子字段填写错误，请填写Marc格式对应的子字段！");
    auto row = [](const char *tag, const char *sub, bool convert = true, int entry = 0) {
        return FormatEditRow { {}, {}, {}, QString::fromLatin1(tag), QString::fromLatin1(sub), entry,
            convert };
    };
    const struct
    {
        const char *what;
        QVector<FormatEditRow> rows;
        bool cnMarc;
        QString message;
    } cases[] = {
        { "no rows", {}, true, missing },
        { "no 092", { row("200", "a"), row("92", "b"), row("092 ", "b") }, true, missing },
        { "CN MARC b", { row("200", "a"), row("092", "b") }, true, QString() },
        { "CN MARC a", { row("092", "a") }, true, wrong },
        { "US MARC a", { row("092", "a") }, false, QString() },
        { "US MARC b", { row("092", "b") }, false, wrong },
        { "upper case B", { row("092", "B") }, true, wrong },
        { "the later 092 decides", { row("092", "b"), row("092", "a") }, true, wrong },
        { "the later 092 decides, the other way", { row("092", "a"), row("092", "b") }, true, QString() },
        { "not converted still counts", { row("092", "b", false) }, true, QString() },
        { "entry value still counts", { row("092", "b", true, 2) }, true, QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strCheckFormat092(c.rows, c.cnMarc), c.message) << c.what;
}

} // namespace
