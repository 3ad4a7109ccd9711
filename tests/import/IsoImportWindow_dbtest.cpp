// The ISO 2709 import window as a user works it: choosing a file, browsing, the list
// view, damaged records asked about, and the convert button.

#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "import/frmCataMarcMarcTrans.h"
#include "marc/BriefItems.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"
#include "support/TestData.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "ImportInput.h"

namespace {

using importInput::clickOn;
using importInput::typeText;
using importInput::whenShown;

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
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        frmCataMarcMarcTrans::setConversion({});
        delete w;
        DbTest::TearDown();
    }
    void choose(const QString &path)
    {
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
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(n);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    std::string firstLine() const
    {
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
    enterIndex(QStringLiteral("0"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("1"));
    EXPECT_EQ(firstLine(), "001012000000001");
    enterIndex(QStringLiteral("99"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("3"));
    EXPECT_EQ(firstLine(), "001012000000003");
    enterIndex(QStringLiteral("2"));
    EXPECT_EQ(firstLine(), "001012000000002");

    clickOn(w->chkShowList());
    ASSERT_TRUE(w->spdMarc()->isVisible());
    EXPECT_FALSE(w->txtMarc()->isVisible());
    EXPECT_FALSE(w->cmdFirst()->isEnabled());
    ASSERT_EQ(w->spdMarc()->maxRows(), 3);
    EXPECT_EQ(w->spdMarc()->text(0, 0), QStringLiteral("3"));
    for (int r = 1; r <= 3; ++r) {
        MarcRecord rec;
        ASSERT_TRUE(w->record(r - 1, rec));
        EXPECT_FALSE(w->spdMarc()->text(1, r).isEmpty()) << r;
        EXPECT_EQ(w->spdMarc()->text(1, r), strGetBriefItem(rec, 0)) << r;
        EXPECT_EQ(w->spdMarc()->text(2, r), strGetBriefItem(rec, 2)) << r;
    }
    EXPECT_TRUE(w->spdMarc()->text(2, 1).contains(u'-')) << "the ISSN";
    clickOn(w->chkShowList());
    EXPECT_FALSE(w->spdMarc()->isVisible());
    EXPECT_EQ(firstLine(), "001012000000001");
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(IsoImportWindow, DamagedRecordsAreAskedAbout)
{
    const QString bad = testDataPath(QStringLiteral("marc/bad_records.mrc"));
    for (int i = 0; i < 5; ++i) // skip each and read on
        answers.answerWith(platform::MsgButton::Ok);
    choose(bad);
    EXPECT_EQ(answers.texts(), QStringList(5, LIB_MsgShownText(QStringLiteral("QBM003"))));
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共 3 条"));

    // Cancel at the first damaged record keeps the records before it
    answers.clear();
    answers.answerWith(platform::MsgButton::Cancel);
    choose(bad);
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共 1 条"));
    EXPECT_EQ(w->recordCount(), 1);
}

TEST_F(IsoImportWindow, ConvertRunsTheConversionOnTheRecordsAndCloses)
{
    choose(testDataPath(QStringLiteral("marc/cnmarc-serials-utf8.iso")));
    EXPECT_FALSE(w->cmdConvert()->isEnabled()) << "no conversion to run";

    qint64 seen = -1;
    bool usMarc = false;
    frmCataMarcMarcTrans::setConversion([&](frmCataMarcMarcTrans &win) {
        seen = win.recordCount();
        usMarc = win.usMarc();
    });
    clickOn(w->optMarcType(1));
    choose(testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
    ASSERT_TRUE(w->cmdConvert()->isEnabled());
    clickOn(w->cmdConvert());
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(usMarc);
    EXPECT_FALSE(w->isVisible());
}

} // namespace
