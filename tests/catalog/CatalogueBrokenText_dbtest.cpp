// Half a character (a lone UTF-16 surrogate, as text pasted from another program may carry)
// pasted into a box of the catalogue window: the save is refused with a message that names
// the field, the same on both engines, nothing is written and what was typed stays.

#include "CatalogueWindow.h"

#include "foundation/Messages.h"
#include "platform/Database.h"

namespace {

using namespace catalogtest;
using platform::MessageBoxAnswerer;

class CatalogueBrokenText : public CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) values "
            "('P1', '202401', '2023-11-30', '甲')"));
        saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A1"), QStringLiteral("刊A1"),
            QStringLiteral("1111-1111"));
        clickTreeTool(tree()->cmdRefresh);
        clickNode(node(QStringLiteral("PP1")));
        clickNode(node(QStringLiteral("APP1202401")));
    }
    // Pasted into the box that has the focus, as a paste puts it there.
    static void paste(const QString &text)
    {
        auto *box = qobject_cast<QLineEdit *>(focused());
        ASSERT_NE(box, nullptr) << "the focused widget is no box";
        box->insert(text);
        settle();
    }
};

const QString kHalfRemark = QStringLiteral("季刊") + QChar(0xD800) + QStringLiteral("停刊");

TEST_F(CatalogueBrokenText, AHalfCharacterInTheRemarkIsRefusedAndStaysInTheCell)
{
    MessageBoxAnswerer boxes;
    clickRow(1);
    chooseEntryItem(3, QStringLiteral("月刊"));
    const QString before = savedState();
    // the remark typed, then the text with half a character pasted after it
    clickCell(list()->spdAsordInfo, 10, 1);
    settle();
    key(Qt::Key_F2);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("说明"));
    paste(kHalfRemark);
    key(Qt::Key_Return);
    ASSERT_EQ(list()->spdAsordInfo->text(10, 1), QStringLiteral("说明") + kHalfRemark);
    clickTool("cmdSave");
    EXPECT_EQ(boxes.texts().join(u'|').toStdString(),
        "字段“说明”（peri_asord_detl.remark）的第 5 个字符（U+D800，在“说明季刊”之后）是不成对的代理项，"
        "不是完整的字符，不能保存。请删去这个字符后重新输入。");
    EXPECT_EQ(savedState().toStdString(), before.toStdString());
    EXPECT_EQ(list()->spdAsordInfo->text(10, 1), QStringLiteral("说明") + kHalfRemark) << "what was typed stays";
    EXPECT_FALSE(g_objOraDB->inTransaction());
    boxes.clear();

    // the half character taken out again: the same save goes through
    clickCell(list()->spdAsordInfo, 10, 1);
    settle();
    key(Qt::Key_F2);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("说明季刊"));
    key(Qt::Key_Return);
    clickTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where asord_no='A1' and remark='说明季刊'")),
        1);
}

} // namespace
