// The take-down list and the disposal list through the print workbench, printed to PDF and
// read back; the take-down list printed before a take-down when the option asks for it.

#include "WithdrawalTestData.h"

#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace withdrawalprintdbtest {

using namespace withdrawaltest;

// Gives each test three issues of one title with 2, 1 and 3 shelf copies. The unequal numbers make
// a total of copies differ from a total of rows.
class WithdrawalPrint : public WithdrawalDb
{
protected:
    void SetUp() override
    {
        WithdrawalDb::SetUp();
        // The kind of disposal that the disposal list shows; the test below finds 报废 on the
        // printed list without choosing it.
        exec(QStringLiteral(
            "insert into peri_deal_code (peri_deal_code, peri_deal_name) values ('1', '报废')"));
        recNo = addTitle(line, QStringLiteral("A1"), QStringLiteral("下架刊"), QStringLiteral("0317-8471"));
        const int shelf[3] = { 2, 1, 3 };
        for (int i = 0; i < 3; ++i) {
            issues << addIssue(line, QStringLiteral("12"), QString::number(i + 1));
            QList<Copy> copies;
            for (int c = 1; c <= shelf[i]; ++c)
                copies << copyOf(c);
            addCopies(issues.last(), copies);
        }
    }

    // Prints what the button prints into pdf and gives the workbench's caption lines.
    QStringList printThrough(QWidget *button, const QString &pdf)
    {
        QStringList heads;
        bool printed = false;
        // The click below does not return while the workbench is open as a modal window. The timer
        // is therefore set beforehand and fires inside that window's event loop, where it reads
        // the captions, prints and closes the window so that the click can end.
        QTimer::singleShot(0, [&] {
            // If some other modal window is in front, or none, nothing is printed: heads stays
            // empty and the check of printed below reports it.
            auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
            if (!p)
                return;
            for (int i = 0; i < 7; ++i)
                heads << p->lblInfo(i)->text();
            printed = p->printToPdf(pdf);
            p->close();
        });
        click(button);
        EXPECT_TRUE(printed);
        // The tests print into a temporary directory that is deleted with its object. Setting this
        // variable to a directory keeps a copy to look at; QFile::copy does not overwrite, so a
        // file of the same name from an earlier run stays.
        if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + u'/' + QFileInfo(pdf).fileName());
        return heads;
    }

    checkintest::Title line;
    QString recNo;
    QStringList issues;
};

TEST_F(WithdrawalPrint, TheTakeDownListOfThreeRowsCountsSixCopies)
{
    MessageBoxAnswerer boxes;
    openDown();
    choosePlace(dw->lstLoca, QStringLiteral("期刊库"));
    click(dw->cmdSearch);
    // The order matters later: the third row is the issue with three copies.
    ASSERT_EQ(column(dw->spdDetail, kDownShelf), (QStringList { "2", "1", "3" }));
    click(dw->cmdSelectAll);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("take-down-list.pdf"));
    const QStringList heads = printThrough(dw->cmdPrint, pdf);
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[0], QStringLiteral("下架清单"));
    EXPECT_EQ(heads[1], QStringLiteral("下架日期：") + today);
    EXPECT_EQ(heads[2], QStringLiteral("分配地：期刊库"));
    EXPECT_EQ(heads[3], QStringLiteral("清单类型：下架"));
    EXPECT_EQ(heads[6], QStringLiteral("总计：3 种 6 本"));
    // The table is addressed by column, then row, and row 0 holds the headings, so this is the
    // record number of the first printed title.
    EXPECT_EQ(g_varPrintData.text(0, 1), recNo);
    const QString text = pdfText(pdf);
    // An empty text is stopped here with its own message, since otherwise each of the searches
    // below would fail without showing the cause.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want :
        { "下架清单", "总计：3 种 6 本", "清单类型：下架", "下架刊", "架上复本", "12卷3期", "K-1" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The list can be printed on its own as often as wanted: no copy changes state, and no message
    // appears.
    EXPECT_EQ(states(issues[2]), (QStringList { "1:0:", "2:0:", "3:0:" })) << "printing changes nothing";
}

TEST_F(WithdrawalPrint, TheListIsPrintedBeforeATakeDownAndWithoutShelfCopiesWhenTakenDown)
{
    // Stored before the window is opened; the assertion on g_blnPrintTrans shows that the option
    // has been taken up by then.
    LIB_UserSettings()->setValue(QStringLiteral("OptSysParam/QK_blnPrintTrans"), QStringLiteral("True"));
    MessageBoxAnswerer boxes;
    openDown();
    ASSERT_TRUE(g_blnPrintTrans);
    choosePlace(dw->lstLoca, QStringLiteral("期刊库"));
    click(dw->cmdSearch);
    tickRow(dw->spdDetail, kDownTick, 3);
    QTemporaryDir out;
    // The take-down button itself opens the workbench here. When the helper closes it the pass
    // goes on, so the click returns with the list printed and the copies moved.
    const QStringList heads = printThrough(dw->cmdTakedown, out.filePath(QStringLiteral("before.pdf")));
    ASSERT_EQ(heads.size(), 7);
    // One row is ticked, the issue with three copies, so the total covers the ticked rows and not
    // the six copies listed.
    EXPECT_EQ(heads[6], QStringLiteral("总计：1 种 3 本"));
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I下架完成！")) });
    EXPECT_EQ(states(issues[2]), (QStringList { "1:2:", "2:2:", "3:2:" }));

    // the taken-down view's list leaves out the shelf copies
    click(dw->optShowType[1]);
    click(dw->cmdSearch);
    click(dw->cmdSelectAll);
    const QString pdf = out.filePath(QStringLiteral("taken-down-list.pdf"));
    const QStringList taken = printThrough(dw->cmdPrint, pdf);
    ASSERT_EQ(taken.size(), 7);
    EXPECT_EQ(taken[3], QStringLiteral("清单类型：已下架"));
    // The same three copies, now counted from the taken-down figures because nothing of this issue
    // is left on the shelf.
    EXPECT_EQ(taken[6], QStringLiteral("总计：1 种 3 本"));
    const QString text = pdfText(pdf);
    // The column headings tell the two lists apart: 下架复本 stays and 架上复本 goes.
    EXPECT_TRUE(text.contains(QStringLiteral("下架复本")));
    EXPECT_FALSE(text.contains(QStringLiteral("架上复本"))) << text.toStdString();
}

TEST_F(WithdrawalPrint, TheDisposalListOfThreeLinesTotalsOneYuanExactly)
{
    // three titles priced 0.10, 0.20 and 0.70, one copy each
    const char *prices[3] = { "0.10", "0.20", "0.70" };
    for (int i = 0; i < 3; ++i) {
        checkintest::Title t;
        // These titles are allocated to D2, away from the fixture's own issues, so the search at
        // 现刊阅览 finds exactly these three.
        addTitle(t, QStringLiteral("P%1").arg(i), QStringLiteral("处理刊%1").arg(i),
            QStringLiteral("1234-5679"), { { QStringLiteral("D2"), QStringLiteral("R") } });
        exec(QStringLiteral("update m_peri_ord_detl set peri_price=%1 where asord_no='%2'")
                 .arg(QString::fromLatin1(prices[i]), t.no));
        // The copy is already in state '2', so it can be disposed of without a take-down first.
        addCopies(addIssue(t, QStringLiteral("5"), QStringLiteral("1")),
            { copyOf(1, "2", "2024-03-01 10:00:00", "", "D2") });
    }
    MessageBoxAnswerer boxes;
    openFinal();
    choosePlace(fw->lstLoca, QStringLiteral("现刊阅览"));
    click(fw->cmdSearch);
    ASSERT_EQ(fw->spdDetail->maxRows(), 3);
    click(fw->cmdSelectAll);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("disposal-list.pdf"));
    const QStringList heads = printThrough(fw->cmdPrint, pdf);
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[0], QStringLiteral("过刊最终处理清单"));
    EXPECT_EQ(heads[2], QStringLiteral("分配地：现刊阅览"));
    EXPECT_EQ(heads[3], QStringLiteral("清单类型：处理"));
    // 0.10 + 0.20 + 0.70 for one copy each. The total must read 1.00 with both decimals, directly
    // after the number of copies.
    EXPECT_EQ(heads[6], QStringLiteral("总计：3 种 3 本1.00元"));
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    // The text 0.7 is found in 0.70 as well, so this does not fix how many decimals the price
    // column prints.
    for (const char *want :
        { "过刊最终处理清单", "总计：3 种 3 本1.00元", "处理刊0", "报废", "可处理复本", "0.7" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();

    // disposed of, the list of the disposed view leaves out what could be disposed of
    click(fw->cmdDeal);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I过刊处理完成！")) });
    click(fw->optShowType[1]);
    click(fw->cmdSearch);
    ASSERT_EQ(fw->spdDetail->maxRows(), 3);
    click(fw->cmdSelectAll);
    const QString disposed = out.filePath(QStringLiteral("disposed-list.pdf"));
    const QStringList done = printThrough(fw->cmdPrint, disposed);
    ASSERT_EQ(done.size(), 7);
    EXPECT_EQ(done[3], QStringLiteral("清单类型：已处理"));
    // The total agrees with that of the first list: the prices and counts are still found once the
    // copies are disposed of.
    EXPECT_EQ(done[6], QStringLiteral("总计：3 种 3 本1.00元"));
    const QString doneText = pdfText(disposed);
    EXPECT_TRUE(doneText.contains(QStringLiteral("处理方式")));
    EXPECT_FALSE(doneText.contains(QStringLiteral("可处理复本"))) << doneText.toStdString();
}

} // namespace
