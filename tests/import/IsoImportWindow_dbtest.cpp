// The ISO 2709 import window as a user works it: choosing a file, browsing, the list
// view, damaged records asked about, the character set, and the convert button.

#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "import/IsoFileReader.h"
#include "import/frmCataMarcMarcTrans.h"
#include "marc/BriefItems.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "platform/RecordTextView.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"
#include "support/TestData.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "ImportInput.h"

namespace {

using importInput::clickOn;
using importInput::typeText;
using importInput::whenShown;

// Drives a real import window with synthesized clicks and key presses and checks what its widgets
// show afterwards. Every test starts on a window opened by SetUp; choose, enterIndex and
// pickCharset each carry out one user action, and the tests then read the labels, the preview, the
// grid and the record of message boxes. Answers to message boxes are queued before the action that
// raises them, since the boxes come up while that action runs. The conversion callback belongs to
// the window class rather than to one window, so it outlives a test unless it is reset.
class IsoImportWindow : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        w = new frmCataMarcMarcTrans;
        w->show();
        // Key events are sent to QApplication::focusWidget(), which is null while no window of the
        // application is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        // The tests install lambdas that capture their own locals by reference; left in place,
        // such a callback would refer to variables that ended with the test body.
        frmCataMarcMarcTrans::setConversion({});
        // The QPointer becomes null if the window was already destroyed, or was never made because
        // SetUp failed early, so this delete then does nothing.
        delete w;
        DbTest::TearDown();
    }
    void choose(const QString &path)
    {
        // The handler is set up before the click that opens the dialog, because the path has to be
        // typed while the dialog is up.
        whenShown<QFileDialog>([path](QFileDialog *) {
            typeText(path);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        clickOn(w->cmdSearch());
    }
    void enterIndex(const QString &n)
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        clickOn(w->txtIndex());
        // Selects the old number so that typing replaces it; otherwise 99 typed into a field
        // holding 1 would give 199 or 991.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(n);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // The list opened with a click, the entry reached with the arrow keys, Enter.
    void pickCharset(const QString &name)
    {
        clickOn(w->cboCharset());
        // The open list takes the focus a little after the click, so its view is waited for. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QAbstractItemView *>(QApplication::focusWidget()) != nullptr; }, 2000));
        auto *list = qobject_cast<QAbstractItemView *>(QApplication::focusWidget());
        // Starts from the first entry, so that stepping down can reach every entry whatever was
        // selected before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        // An entry at index 2 takes two Down presses. The bound by count() ends the loop when the
        // name is not in the list, and the check after it then fails instead of the test hanging.
        for (int i = 0; i < w->cboCharset()->count() && list->currentIndex().data().toString() != name; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(list->currentIndex().data().toString(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The list had the focus in its place, so the window must be active again before further
        // keys are sent.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    std::string firstLine() const
    {
        // The first line is field 001, whose value differs between the sample records, so it tells
        // which record the preview shows.
        return w->txtMarc()->toPlainText().section(QStringLiteral("\n"), 0, 0).trimmed().toStdString();
    }

    platform::MessageBoxAnswerer answers;
    QPointer<frmCataMarcMarcTrans> w;
};

TEST_F(IsoImportWindow, RecordsAreBrowsedOneByOneAndAsAList)
{
    EXPECT_FALSE(w->cmdConvert()->isEnabled());
    EXPECT_FALSE(w->cmdFirst()->isEnabled());
    choose(testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
    EXPECT_EQ(w->txtFileName()->text(), testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
    EXPECT_FALSE(w->txtFileName()->isEnabled());
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共 3 条"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("1"));
    EXPECT_EQ(firstLine(), "001012000000001");
    EXPECT_FALSE(w->cmdPrev()->isEnabled());
    EXPECT_TRUE(w->cmdNext()->isEnabled());
    EXPECT_TRUE(w->txtMarc()->toPlainText().contains(QStringLiteral("200")));

    clickOn(w->cmdNext());
    EXPECT_EQ(firstLine(), "001012000000002");
    EXPECT_TRUE(w->cmdPrev()->isEnabled());
    clickOn(w->cmdLast());
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("3"));
    EXPECT_FALSE(w->cmdNext()->isEnabled());
    // A number outside 1 to 3 is moved to the nearest record and the field rewritten: 0 becomes 1,
    // and 99 below becomes 3.
    enterIndex(QStringLiteral("0"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("1"));
    EXPECT_EQ(firstLine(), "001012000000001");
    enterIndex(QStringLiteral("99"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("3"));
    EXPECT_EQ(firstLine(), "001012000000003");
    // Leaves record 2 in the preview, so that the return to record 1 after the list is closed can
    // be told from no change at all.
    enterIndex(QStringLiteral("2"));
    EXPECT_EQ(firstLine(), "001012000000002");

    clickOn(w->chkShowList());
    ASSERT_TRUE(w->spdMarc()->isVisible());
    EXPECT_FALSE(w->txtMarc()->isVisible());
    EXPECT_FALSE(w->cmdFirst()->isEnabled());
    ASSERT_EQ(w->spdMarc()->maxRows(), 3);
    EXPECT_EQ(w->spdMarc()->text(0, 0), QStringLiteral("3"));
    // Grid rows count from 1 and record() from 0, so row 3 is compared with record(2); row 0 is
    // the heading, and its corner cell holds the number of records.
    for (int r = 1; r <= 3; ++r) {
        MarcRecord rec;
        ASSERT_TRUE(w->record(r - 1, rec));
        EXPECT_FALSE(w->spdMarc()->text(1, r).isEmpty()) << r;
        EXPECT_EQ(w->spdMarc()->text(1, r), strGetBriefItem(rec, 0)) << r;
        EXPECT_EQ(w->spdMarc()->text(2, r), strGetBriefItem(rec, 2)) << r;
    }
    // The comparison above would also hold if both sides were wrong in the same way; the hyphen
    // checks the content itself.
    EXPECT_TRUE(w->spdMarc()->text(2, 1).contains(u'-')) << "the ISSN";
    clickOn(w->chkShowList());
    EXPECT_FALSE(w->spdMarc()->isVisible());
    EXPECT_EQ(firstLine(), "001012000000001");
    EXPECT_TRUE(answers.texts().isEmpty());
}

// The preview draws each delimiter as a mark; the record behind it, and what a copy of the
// preview puts on the clipboard, keep character 31.
TEST_F(IsoImportWindow, ThePreviewShowsDelimitersAsMarksAndCopiesCharacter31)
{
    choose(testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
    MarcRecord rec;
    ASSERT_TRUE(w->record(0, rec));
    // The text widget gives its lines back separated by a line feed alone, so the CR LF pairs are
    // reduced before comparing.
    const QString stored = strMarcDisplayText(rec, 31).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without a delimiter in the sample, the counts below would agree at zero and prove nothing.
    ASSERT_TRUE(stored.contains(QChar(0x1f)));
    const QString shown = w->txtMarc()->toPlainText();
    EXPECT_FALSE(shown.contains(QChar(0x1f))) << "no box drawn for character 31";
    EXPECT_EQ(shown.count(QChar(0x01c2)), stored.count(QChar(0x1f)));
    EXPECT_EQ(w->txtMarc()->recordText(), stored);

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // In a scrolling text widget the viewport receives the mouse, so the click goes there, while
    // the focus goes to the widget itself.
    QTest::mouseClick(w->txtMarc()->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w->txtMarc());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stored);
}

TEST_F(IsoImportWindow, DamagedRecordsAreAskedAboutByNumberAndFault)
{
    // records 2 to 6 of the eight are damaged; the file is UTF-8
    const QString bad = testDataPath(QStringLiteral("marc/bad_records.mrc"));
    // Set before the file is chosen, so that no question about the character set can use up an
    // answer meant for a damaged record.
    pickCharset(QStringLiteral("UTF-8"));
    for (int i = 0; i < 5; ++i) // skip each one alone
        answers.answerWith(platform::MsgButton::No);
    choose(bad);
    // Fatal, because the loop below indexes five texts.
    ASSERT_EQ(answers.texts().size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QString text = answers.texts()[i];
        // Records are numbered from 1 and the first damaged one is the second, so i = 0 expects
        // record 2 and i = 4 record 6.
        EXPECT_TRUE(text.startsWith(QStringLiteral("第 %1 条记录格式错误，不能读入：").arg(i + 2)))
            << text.toStdString();
        // Takes the part between the full-width colon and the first full stop, which must not be
        // blank.
        EXPECT_NE(
            text.section(QStringLiteral("："), 1).section(QStringLiteral("。"), 0, 0).trimmed(), QString())
            << "the fault is named: " << text.toStdString();
        EXPECT_EQ(answers.shown()[i].buttons, platform::MsgButtons::YesNoCancel);
    }
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共 3 条，跳过损坏的记录 5 条"));
    EXPECT_EQ(w->recordCount(), 3);

    // Yes passes over this one and all that follow without asking, also when the file is read again
    answers.clear();
    answers.answerWith(platform::MsgButton::Yes);
    choose(bad);
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共 3 条，跳过损坏的记录 5 条"));
    clickOn(w->chkShowList());
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(w->spdMarc()->maxRows(), 3);
    clickOn(w->chkShowList());

    // the next file choice asks again; Cancel at the first damaged record keeps the records before it
    answers.clear();
    answers.answerWith(platform::MsgButton::Cancel);
    choose(bad);
    EXPECT_EQ(answers.texts().size(), 1);
    // Record 1 is read, and record 2, where Cancel was given, is counted as skipped; nothing after
    // it is counted, so the two numbers do not add up to eight.
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共 1 条，跳过损坏的记录 1 条"));
    EXPECT_EQ(w->recordCount(), 1);
}

// The same UTF-8 file chosen with GBK, the set the window starts with.
TEST_F(IsoImportWindow, AFileInAnotherCharacterSetIsWarnedAboutBeforeItIsConverted)
{
    const QString gbk = testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso"));
    const QString utf8 = testDataPath(QStringLiteral("marc/cnmarc-serials-utf8.iso"));
    choose(gbk);
    ASSERT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'\n').toStdString();
    // The correct text, kept as the measure for the UTF-8 file, which holds the same records.
    const QString rightText = w->txtMarc()->toPlainText();
    ASSERT_TRUE(rightText.contains(QStringLiteral("中国"))) << rightText.toStdString();

    bool converted = false;
    frmCataMarcMarcTrans::setConversion([&](frmCataMarcMarcTrans &) { converted = true; });
    EXPECT_EQ(w->cboCharset()->currentText(), QStringLiteral("GBK"));
    answers.answerWith(platform::MsgButton::No); // keep GBK
    choose(utf8);
    const QString warning
        = QStringLiteral("文件“cnmarc-serials-utf8.iso”看来是 UTF-8 编码，而选择的字符集是 GBK：按 GBK "
                         "读入，记录中的文字将成为乱码。\n改按 UTF-8 读入吗？");
    // Compares the whole list, so a second question would fail here too.
    ASSERT_EQ(answers.texts(), QStringList { warning });
    EXPECT_EQ(answers.shown()[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_TRUE(w->charsetMismatch());
    EXPECT_EQ(w->cboCharset()->currentText(), QStringLiteral("GBK"));
    EXPECT_NE(w->txtMarc()->toPlainText(), rightText) << "read as GBK, the Chinese is garbled";
    // asked once more before converting: No converts nothing and keeps the window
    answers.clear();
    answers.answerWith(platform::MsgButton::No);
    ASSERT_TRUE(w->cmdConvert()->isEnabled());
    clickOn(w->cmdConvert());
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].endsWith(QStringLiteral("仍要转入吗？")))
        << answers.texts()[0].toStdString();
    EXPECT_FALSE(converted);
    EXPECT_TRUE(w->isVisible());

    // the set chosen on the window reads the file again, and it fits
    answers.clear();
    pickCharset(QStringLiteral("UTF-8"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'\n').toStdString();
    EXPECT_FALSE(w->charsetMismatch());
    EXPECT_EQ(w->encoding(), IsoFileEncoding::Utf8);
    EXPECT_EQ(w->txtMarc()->toPlainText(), rightText);
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共 3 条"));

    // Yes to the warning reads the file in the set its bytes are in
    answers.answerWith(platform::MsgButton::No);
    pickCharset(QStringLiteral("GBK"));
    EXPECT_EQ(answers.texts(), QStringList { warning }) << "the set changed on the window is checked too";
    answers.clear();
    answers.answerWith(platform::MsgButton::Yes);
    choose(utf8);
    EXPECT_EQ(answers.texts(), QStringList { warning });
    EXPECT_EQ(w->cboCharset()->currentText(), QStringLiteral("UTF-8"));
    EXPECT_FALSE(w->charsetMismatch());
    EXPECT_EQ(w->txtMarc()->toPlainText(), rightText);
    answers.clear();
    // converted is still false from the refused attempt, so this click alone can set it.
    clickOn(w->cmdConvert());
    EXPECT_TRUE(answers.texts().isEmpty()) << "a file that fits is converted without a question";
    EXPECT_TRUE(converted);
}

TEST_F(IsoImportWindow, ConvertRunsTheConversionOnTheRecordsAndCloses)
{
    choose(testDataPath(QStringLiteral("marc/cnmarc-serials-utf8.iso")));
    EXPECT_FALSE(w->cmdConvert()->isEnabled()) << "no conversion to run";

    // Starts at -1 so that a conversion that never ran differs from one that found no records.
    qint64 seen = -1;
    bool usMarc = false;
    frmCataMarcMarcTrans::setConversion([&](frmCataMarcMarcTrans &win) {
        seen = win.recordCount();
        usMarc = win.usMarc();
    });
    clickOn(w->optMarcType(1));
    // Chosen again after the conversion is set and the second record type clicked; the button,
    // disabled before, must now be enabled.
    choose(testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
    ASSERT_TRUE(w->cmdConvert()->isEnabled());
    clickOn(w->cmdConvert());
    // The callback reads the count from the window while converting, so the records must still be
    // loaded at that moment; the window closes only as part of the same click.
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(usMarc);
    EXPECT_FALSE(w->isVisible());
}

} // namespace
