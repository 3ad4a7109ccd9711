/*
 * Drives the editor for MARC 21 fixed fields with clicks, keys and list picks, and compares the
 * text it hands back through g_strFixText. One tag can have several material types, each cutting
 * the same text into its own positions; open() passes the record type that decides which one field
 * 008 starts with. The tests follow the text as types are switched, boxes edited and the whole
 * text typed over, with its length fitted to the type shown. The loaded definitions and the two
 * hand-over strings are global, so the fixture clears them after each test.
 */
#include "FixFieldDefs.h"
#include "FixFieldUser.h"
#include "foundation/OptionVars.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/frmUSFixFieldInput.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace fixuser;

// Field 008 of a serial: continuing since 1975, Chinese, monthly and regular, a periodical.
const char *const kSerial008 = "850101c19759999cc mr p       0   a0chi d";

// Loads the shipped definitions for each test and owns the dialog. The dialog is destroyed before
// the definitions are cleared, so it does not outlive the data it was opened on.
class USFixFieldEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(fixdefs::loadShipped(shippedParamFolder(), 31, error)) << error.toStdString();
    }
    void TearDown() override
    {
        dlg.reset();
        fixdefs::clearKind(0);
        fixdefs::clearKind(1);
        g_strFixTag.clear();
        g_strFixText.clear();
    }
    // Tag, text, kind and record type have to be set before show(), since the dialog picks its
    // material type and cuts the text on being shown. A second call replaces the earlier dialog.
    bool open(const char *tag, const QString &text, const char *recType = "", int kind = 1)
    {
        g_strFixTag = QString::fromLatin1(tag);
        g_strFixText = text;
        dlg = std::make_unique<frmUSFixFieldInput>();
        dlg->iMarcType = kind;
        dlg->iDocType = 1;
        dlg->strRecType = QString::fromLatin1(recType);
        dlg->show();
        return QTest::qWaitForWindowActive(dlg.get());
    }
    // The positions of a type follow one another without delimiters or codes between them, so the
    // joined text is the whole field and its size is the length of the type shown.
    QString boxesJoined() const
    {
        QString text;
        for (QLineEdit *box : dlg->txtFrame)
            if (box->isVisible())
                text += box->text();
        return text;
    }

    platform::MessageBoxAnswerer answerer;
    std::unique_ptr<frmUSFixFieldInput> dlg;
};

TEST_F(USFixFieldEditor, Field008OfASerialEditedPositionByPosition)
{
    // For a serial the boxes begin 0 "850101", 1 "c", 2 "1975", 3 "9999", 4 "cc ", 5 "m", 6 "r", 7
    // a blank and 8 "p". Box 12 has three characters: picking "a" and then "b" gives "  a" and
    // then " ab". Twice Up from box 20 arrives at the language in box 18. A place typed as "cc"
    // gets its third character back as a blank, so the text ends unchanged.
    const EditCase cases[] = {
        { "OK without a change", {}, kSerial008 },
        { "date entered typed over", { click(0), replace("261217") },
            "261217c19759999cc mr p       0   a0chi d" },
        { "dates typed, moving with Down", { click(2), replace("1998"), down(), type("2026") },
            "850101c19982026cc mr p       0   a0chi d" },
        { "quarterly, picked from the list", { click(5), pick(13) },
            "850101c19759999cc qr p       0   a0chi d" },
        { "regularity unknown, by Down and a double click", { click(4), down(2), doublePick(3) },
            "850101c19759999cc mx p       0   a0chi d" },
        { "a newspaper", { click(8), pick(4) }, "850101c19759999cc mr n       0   a0chi d" },
        { "form of item", { click(10), pick(8) }, "850101c19759999cc mr p r     0   a0chi d" },
        { "two contents codes come in at the right", { click(12), pick(1), pick(2) },
            "850101c19759999cc mr p    ab 0   a0chi d" },
        { "a federal publication", { click(13), pick(3) }, "850101c19759999cc mr p      f0   a0chi d" },
        { "language typed, coming up from the last position",
            { click(20), key(Qt::Key_Up), key(Qt::Key_Up), replace("eng") },
            "850101c19759999cc mr p       0   a0eng d" },
        { "place of publication typed", { click(4), replace("xxu") },
            "850101c19759999xxumr p       0   a0chi d" },
        { "a place typed without its blank", { click(4), replace("cc"), key(Qt::Key_Down) }, kSerial008 },
        // codes outside the shipped value lists are taken as typed, without a word
        { "a type of date the list lacks", { click(1), replace("x"), key(Qt::Key_Down) },
            "850101x19759999cc mr p       0   a0chi d" },
        { "a frequency the list lacks", { click(5), replace("y"), key(Qt::Key_Down) },
            "850101c19759999cc yr p       0   a0chi d" },
    };
    for (const EditCase &k : cases) {
        answerer.clear();
        ASSERT_TRUE(open("008", QString::fromLatin1(kSerial008), "as")) << k.what;
        // The record type "as" must open field 008 at type 3, because the box numbers in the cases
        // hold for that type alone.
        EXPECT_EQ(dlg->m_intCurSub, 3) << k.what;
        EXPECT_EQ(dlg->lblDocType->text(), QStringLiteral("连续性资源")) << k.what;
        confirmEdit(*dlg, k, answerer);
    }
}

TEST_F(USFixFieldEditor, OpensAtTheMaterialTypeOfTheRecordOrCategory)
{
    // Field 008 goes by the record type: the same text opens as 3 for "as", 0 for "am" and 6 for
    // "e". Field 007 goes by the first character of its text, so "vf#cbahou" opens as 10 even
    // though the record type is "as", and an empty text falls to 8.
    struct Case
    {
        const char *tag, *text, *recType;
        int type;
        const char *title;
    };
    for (const Case &k :
        { Case { "008", kSerial008, "as", 3, "连续性资源" }, Case { "008", kSerial008, "am", 0, "图书" },
            Case { "008", kSerial008, "ai", 0, "图书" }, Case { "008", kSerial008, "e", 6, "地图" },
            Case { "008", kSerial008, "", 0, "图书" }, Case { "008", kSerial008, "m", 1, "计算机文件" },
            Case { "007", "vf#cbahou", "as", 10, "录像" }, Case { "007", "f", "", 8, "文本" },
            Case { "007", "o", "", 8, "文本" }, Case { "007", "r", "", 8, "文本" },
            Case { "007", "", "", 8, "文本" }, Case { "007", "cr#una---uuuuu", "", 0, "电子资源" },
            Case { "007", "hd#afb---baca", "", 4, "缩微品" },
            Case { "HDR", "01234cas a2200277 a 4500", "as", 0, "头标区" } }) {
        ASSERT_TRUE(open(k.tag, QString::fromLatin1(k.text), k.recType)) << k.tag << " " << k.text;
        EXPECT_EQ(dlg->m_intCurSub, k.type) << k.tag << " " << k.text << " " << k.recType;
        EXPECT_EQ(dlg->lblDocType->text(), QString::fromUtf8(k.title))
            << k.tag << " " << k.text << " " << k.recType;
        // On opening, the text shown is already cut or filled to the length of the chosen type,
        // which the boxes add up to.
        EXPECT_EQ(
            dlg->txtFieldContent->text(), LIB_FitFixText(QString::fromLatin1(k.text), boxesJoined().size()))
            << k.tag << " " << k.text;
        EXPECT_EQ(dlg->strRecType, QString::fromLatin1(k.recType)) << "never changed";
        dlg->close();
    }
}

TEST_F(USFixFieldEditor, SwitchingTheMaterialTypeRecutsTheText)
{
    ASSERT_TRUE(open("008", QString::fromLatin1(kSerial008), "as"));
    std::string what;
    // books read the same 40 characters with their own positions
    ASSERT_TRUE(run(*dlg, { switchGroup() }, what)) << what;
    EXPECT_EQ(dlg->lblDocType->text(), QStringLiteral("视觉资料"));
    // The types of field 008 run from 0 to 6. The first press went from 3 to 4, and three more
    // pass 5 and 6 and wrap round to 0.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run(*dlg, { switchGroup() }, what)) << what;
    EXPECT_EQ(dlg->lblDocType->text(), QStringLiteral("图书"));
    EXPECT_EQ(dlg->m_intCurSub, 0);
    EXPECT_EQ(dlg->txtFrame[5]->text(), QStringLiteral("mr p")) << "illustrations of books";
    EXPECT_EQ(dlg->txtFrame[6]->text(), QStringLiteral(" "));
    EXPECT_EQ(dlg->txtFrame[8]->text(), QStringLiteral("    "));
    // Box 6 of the books is the blank behind "mr p", so the picked "d" lands directly after it and
    // the other characters keep their places.
    ASSERT_TRUE(run(*dlg, { click(6), pick(4) }, what)) << what;
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, QStringLiteral("850101c19759999cc mr pd      0   a0chi d"));

    // 007 of an electronic resource: through the shorter categories the tail is lost
    ASSERT_TRUE(open("007", QStringLiteral("cr#una---uuuuu")));
    ASSERT_TRUE(run(*dlg, { switchGroup() }, what)) << what;
    // The next category has eight positions, so the fourteen characters are cut to eight, and the
    // cut text is also written to g_strFixText at once. Going on does not bring the tail back.
    EXPECT_EQ(dlg->txtFieldContent->text(), QStringLiteral("cr#una--"));
    EXPECT_EQ(g_strFixText, QStringLiteral("cr#una--"));
    EXPECT_EQ(boxesJoined(), QStringLiteral("cr#una--"));
    for (int i = 1; i < 12; ++i)
        ASSERT_TRUE(run(*dlg, { switchGroup() }, what)) << what;
    EXPECT_EQ(dlg->m_intCurSub, 0);
    // Eleven more presses complete the round to type 0. A category on the way left only "cr", and
    // the other twelve characters of this type are filled with blanks.
    EXPECT_EQ(dlg->txtFieldContent->text(), QStringLiteral("cr            "));
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, QStringLiteral("cr            "));
}

TEST_F(USFixFieldEditor, AShortTextIsFilledUpAndOKHandsBackTheTypeShownOnly)
{
    ASSERT_TRUE(open("008", QStringLiteral("850101c1975"), "as"));
    // The text ends with the first year, so the second date and, further on, the language consist
    // of blanks, not of shorter strings.
    EXPECT_EQ(dlg->txtFrame[3]->text(), QStringLiteral("    "));
    EXPECT_EQ(dlg->txtFrame[18]->text(), QStringLiteral("   "));
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, QStringLiteral("850101c1975").leftJustified(40));
    // no delimiter conversion, no group code
    const QString withDelimiter
        = QStringLiteral("01234cas a2200277 a ") + QChar(char16_t(31)) + QStringLiteral("500");
    // With 20 characters, the delimiter and three more, the text is exactly 24 long. It must come
    // back without any character cut, added or converted.
    ASSERT_TRUE(open("HDR", withDelimiter));
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, withDelimiter);
}

TEST_F(USFixFieldEditor, TypingTheWholeTextKeepsTheTypesLengthAndTheCaret)
{
    ASSERT_TRUE(open("008", QString::fromLatin1(kSerial008), "as"));
    std::string what;
    ASSERT_TRUE(run(*dlg, { clickContent(6), type("x") }, what)) << what;
    // The inserted "x" makes 41 characters, and the field holds 40, so the last one, the "d",
    // falls off.
    EXPECT_EQ(dlg->txtFieldContent->text(), QStringLiteral("850101xc19759999cc mr p       0   a0chi "));
    // The text is refitted after the keystroke, so the caret has to be set again behind the "x";
    // otherwise further typing would land elsewhere.
    EXPECT_EQ(dlg->txtFieldContent->cursorPosition(), 7);
    EXPECT_EQ(dlg->m_intCurSub, 3) << "the material type shown stays";
    EXPECT_EQ(dlg->txtFrame[1]->text(), QStringLiteral("x"));
    EXPECT_EQ(g_strFixText, dlg->txtFieldContent->text());
    // a deleted character leaves a blank at the end; a typed blank is "#"
    ASSERT_TRUE(
        run(*dlg, { key(Qt::Key_Backspace), key(Qt::Key_End), key(Qt::Key_Backspace), type(" ") }, what))
        << what;
    // Backspace takes out the "x" and a blank fills the end. After End and another Backspace the
    // caret stands at 39, the "#" goes in there, and the blank it pushes to place 41 is cut off.
    EXPECT_EQ(dlg->txtFieldContent->text(), QStringLiteral("850101c19759999cc mr p       0   a0chi #"));
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, QStringLiteral("850101c19759999cc mr p       0   a0chi #"));
}

TEST_F(USFixFieldEditor, CancelAndEscapeHandBackNothing)
{
    for (const bool escape : { false, true }) {
        ASSERT_TRUE(open("008", QString::fromLatin1(kSerial008), "as"));
        std::string what;
        ASSERT_TRUE(run(*dlg, { click(5), pick(13), click(0) }, what)) << what;
        // The picked frequency is already handed over while the dialog is open, so giving up must
        // empty the string and not just stop writing.
        EXPECT_EQ(g_strFixText, QStringLiteral("850101c19759999cc qr p       0   a0chi d"));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            clickAt(dlg->cmdCancel);
        EXPECT_FALSE(dlg->isVisible()) << escape;
        EXPECT_EQ(g_strFixText, QString()) << escape;
    }
}

TEST_F(USFixFieldEditor, TheSwitchButtonOnlyForMoreThanOneMaterialType)
{
    struct Case
    {
        const char *tag;
        bool shown;
    };
    for (const Case &k : { Case { "HDR", false }, Case { "008", true }, Case { "007", true } }) {
        // The text is empty, so whether the button shows depends on how many types the definitions
        // hold for the tag.
        ASSERT_TRUE(open(k.tag, QString()));
        EXPECT_EQ(dlg->cmdSubField->isVisible(), k.shown) << k.tag;
        EXPECT_EQ(dlg->cmdSubField->text(), QStringLiteral("切换资料类型"));
        EXPECT_EQ(dlg->cmdOk->text(), QStringLiteral("确定(&O)"));
        dlg->close();
    }
}

TEST_F(USFixFieldEditor, TheLeaderIsAFieldLikeAnyOther)
{
    ASSERT_TRUE(open("HDR", QStringLiteral("01234nam a2200277 a 4500")));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("MARC 21固定字段：头标区"));
    std::string what;
    // Box 3 is the "m" of "nam"; the seventh entry of its list turns it into "s".
    ASSERT_TRUE(run(*dlg, { click(3), pick(6) }, what)) << what;
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, QStringLiteral("01234nas a2200277 a 4500"));
}

} // namespace
