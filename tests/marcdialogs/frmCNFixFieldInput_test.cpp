/*
 * Drives the editor for CNMARC fixed fields with clicks, keys and list picks, and compares the
 * text it hands back. A test passes a tag and a text through g_strFixTag and g_strFixText, and
 * open() builds a new dialog that cuts the text into one box per position. The dialog writes
 * g_strFixText while the user is still editing, so OK, Cancel and the close box differ in what
 * they leave there. Definitions, delimiter option and the two strings are global, so the fixture
 * sets them up before a test and clears or restores them after it.
 */
#include "FixFieldDefs.h"
#include "FixFieldUser.h"
#include "foundation/OptionVars.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/frmCNFixFieldInput.h"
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

// Lets the cases write the unprintable delimiter 31 as a circumflex. Each circumflex is replaced,
// so a literal one cannot appear in a text built here.
QString delimited(const char *text)
{
    return QString::fromUtf8(text).replace(u'^', QChar(char16_t(31)));
}

// Field 100 of a serial that is still published, catalogued in Chinese.
const char *const kSerial100 = "^a20050101a2005    km y0chiy0110    ea";

// Owns the dialog and the global state around it. Tests may call open() repeatedly; each call
// replaces the dialog, so pointers to widgets of the earlier one must not be kept.
class CNFixFieldEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedSubIdRep = g_intSubIdRep;
        // The option has to match the 31 given to the definition loaders and used by delimited(),
        // or the expected texts would carry another delimiter.
        g_intSubIdRep = 31;
        QString error;
        // A fatal failure in SetUp() keeps the test body from running, so no case is tried without
        // definitions; TearDown() still runs.
        ASSERT_TRUE(fixdefs::loadShipped(shippedParamFolder(), 31, error)) << error.toStdString();
        fixdefs::addSmallCN(31);
    }
    void TearDown() override
    {
        // The dialog goes first, while the definitions it was opened on are still loaded.
        dlg.reset();
        fixdefs::clearKind(0);
        fixdefs::clearKind(1);
        g_intSubIdRep = m_savedSubIdRep;
        g_strFixTag.clear();
        g_strFixText.clear();
    }
    // Opens the editor as the worksheet does; false when it does not become active.
    bool open(const char *tag, const QString &text, int kind = 0)
    {
        // The strings and iMarcType must be in place before show(), because the dialog takes up
        // its field when it is shown, not when it is constructed.
        g_strFixTag = QString::fromLatin1(tag);
        g_strFixText = text;
        dlg = std::make_unique<frmCNFixFieldInput>();
        dlg->iMarcType = kind;
        dlg->show();
        return QTest::qWaitForWindowActive(dlg.get());
    }
    // Hidden boxes are left out because txtFrame also holds boxes that the current group does not
    // use. The list is therefore empty for a dialog that is closed or has no positions.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (QLineEdit *box : dlg->txtFrame)
            if (box->isVisible())
                texts << box->text();
        return texts;
    }
    // Gives -1 when the focus is on something other than a position box, since the cast then
    // yields null or a line edit that is not in the list.
    int focusedBox() const
    {
        return int(dlg->txtFrame.indexOf(qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    }

    platform::MessageBoxAnswerer answerer;
    std::unique_ptr<frmCNFixFieldInput> dlg;

private:
    int m_savedSubIdRep = 31;
};

TEST_F(CNFixFieldEditor, Field100OfASerialEditedPositionByPosition)
{
    // After "^a" the boxes of field 100 are 0 "20050101", 1 "a", 2 "2005", 3 four blanks, 4 "k", 5
    // "m", 6 a blank, 7 "y", 8 "0", 9 "chi", 10 "y", 11 "01", 12 "10", 13 and 14 two blanks each,
    // and 15 "ea". So click(11) with "50" turns "0110" into "5010", and seven times Up from 15
    // arrives at 8. List entries count from 0.
    const EditCase cases[] = {
        { "OK without a change", {}, delimited(kSerial100) },
        { "date entered typed over", { click(0), replace("20261217") },
            delimited("^a20261217a2005    km y0chiy0110    ea") },
        { "publication ceased, picked from the list", { click(0), down(), pick(1) },
            delimited("^a20050101b2005    km y0chiy0110    ea") },
        { "dates typed, moving with Enter", { click(2), replace("1998"), key(Qt::Key_Return), type("2026") },
            delimited("^a20050101a19982026km y0chiy0110    ea") },
        { "language by double click", { click(0), down(9), doublePick(1) },
            delimited("^a20050101a2005    km y0engy0110    ea") },
        { "a third reader group picked", { click(6), pick(8) },
            delimited("^a20050101a2005    kmuy0chiy0110    ea") },
        { "modified record by Up from the script of title",
            { click(15), key(Qt::Key_Up), key(Qt::Key_Up), key(Qt::Key_Up), key(Qt::Key_Up), key(Qt::Key_Up),
                key(Qt::Key_Up), key(Qt::Key_Up), pick(1) },
            delimited("^a20050101a2005    km y1chiy0110    ea") },
        { "a character set typed", { click(11), replace("50") },
            delimited("^a20050101a2005    km y0chiy5010    ea") },
        { "GB 2312 typed as a character set", { click(11), replace("10") },
            delimited("^a20050101a2005    km y0chiy1010    ea") },
        { "a free position keeps typed blanks", { click(13), replace(" 1") },
            delimited("^a20050101a2005    km y0chiy0110 1  ea") },
        { "a short value is filled up with blanks", { click(14), replace("9"), click(15) },
            delimited("^a20050101a2005    km y0chiy0110  9 ea") },
        // codes outside the shipped value lists are taken as typed, without a word
        { "a language the list lacks", { click(9), replace("xyz"), key(Qt::Key_Down) },
            delimited("^a20050101a2005    km y0xyzy0110    ea") },
        { "a publication-date type the list lacks, then typed over",
            { click(1), replace("q"), key(Qt::Key_Down), click(1), replace("c"), key(Qt::Key_Down) },
            delimited("^a20050101c2005    km y0chiy0110    ea") },
        { "a script of title the list lacks", { click(15), replace("xx"), click(0) },
            delimited("^a20050101a2005    km y0chiy0110    xx") },
    };
    for (const EditCase &k : cases) {
        // Messages noted in an earlier case must not count against this one.
        answerer.clear();
        ASSERT_TRUE(open("100", delimited(kSerial100))) << k.what;
        confirmEdit(*dlg, k, answerer);
    }
}

TEST_F(CNFixFieldEditor, ACodeOutsideTheListIsTakenAndHandedBack)
{
    ASSERT_TRUE(open("100", delimited(kSerial100)));
    std::string what;
    // Moving on with Down is what takes the typed value over; the whole text and the box must then
    // both show it.
    ASSERT_TRUE(run(*dlg, { click(9), replace("xyz"), key(Qt::Key_Down) }, what)) << what;
    EXPECT_TRUE(answerer.shown().isEmpty());
    EXPECT_EQ(dlg->txtFrame[9]->text(), QStringLiteral("xyz"));
    const QString expected = delimited("^a20050101a2005    km y0xyzy0110    ea");
    EXPECT_EQ(dlg->txtFieldContent->text(), expected);
    // OK by its access key, straight from a box holding a code the list lacks
    ASSERT_TRUE(run(*dlg, { click(7), replace("9") }, what)) << what;
    ASSERT_TRUE(accessKey(dlg->cmdOk, Qt::Key_O));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(answerer.shown().isEmpty());
    EXPECT_EQ(g_strFixText, delimited("^a20050101a2005    km 90xyzy0110    ea"));
}

TEST_F(CNFixFieldEditor, CancelAndEscapeHandBackNothing)
{
    for (const bool escape : { false, true }) {
        ASSERT_TRUE(open("100", delimited(kSerial100)));
        std::string what;
        ASSERT_TRUE(run(*dlg, { click(1), pick(2), click(0) }, what)) << what;
        // The pick is already in g_strFixText before the dialog ends. Giving up must therefore
        // empty the string actively; merely not writing would hand back the edit.
        EXPECT_EQ(g_strFixText, delimited("^a20050101c2005    km y0chiy0110    ea"));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            clickAt(dlg->cmdCancel);
        EXPECT_FALSE(dlg->isVisible()) << escape;
        EXPECT_EQ(dlg->result(), QDialog::Rejected) << escape;
        EXPECT_EQ(g_strFixText, QString()) << escape;
    }
}

// Closing is neither OK nor Cancel: it neither completes the text nor empties it. "^a2005" comes
// back without being filled up, and of the later edits the picked "1" stays while "eng", still in
// its box, is dropped.
TEST_F(CNFixFieldEditor, TheCloseBoxLeavesTheTextAsLastWritten)
{
    ASSERT_TRUE(open("100", delimited("^a2005")));
    dlg->close();
    EXPECT_EQ(g_strFixText, delimited("^a2005")) << "nothing written yet";
    ASSERT_TRUE(open("100", delimited(kSerial100)));
    std::string what;
    // a value typed but not yet left is not written by the closing
    ASSERT_TRUE(run(*dlg, { click(8), pick(1), click(9), replace("eng") }, what)) << what;
    dlg->close();
    EXPECT_EQ(g_strFixText, delimited("^a20050101a2005    km y1chiy0110    ea"));
}

TEST_F(CNFixFieldEditor, TheLeaderIsOneGroupOfItsExactLength)
{
    // The leader has 24 characters and neither delimiter nor subfield code. "00000nas" has 8 and
    // gets 16 blanks, while the 27 characters ending in "XYZ" lose those three.
    struct Case
    {
        const char *what, *given, *expected;
    };
    for (const Case &k : { Case { "short", "00000nas", "00000nas                " },
             Case { "long", "00000nas  2200000   450 XYZ", "00000nas  2200000   450 " },
             Case { "exact", "01234nas  2200265   450 ", "01234nas  2200265   450 " } }) {
        ASSERT_TRUE(open("HDR", QString::fromLatin1(k.given))) << k.what;
        EXPECT_FALSE(dlg->cmdSubField->isVisible()) << k.what;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("CNMARC固定字段：头标区")) << k.what;
        EXPECT_EQ(boxTexts().join(QString()), QString::fromLatin1(k.expected)) << k.what;
        clickAt(dlg->cmdOk);
        EXPECT_EQ(g_strFixText, QString::fromLatin1(k.expected)) << k.what;
    }
    // a leader edited: record status and bibliographic level
    ASSERT_TRUE(open("HDR", QStringLiteral("00000nam  2200000   450 ")));
    std::string what;
    // Box 0 covers the first five characters, so box 1 is the "n" and box 3 the "m"; the picks
    // turn "nam" into "cas".
    ASSERT_TRUE(run(*dlg, { click(1), pick(0), click(3), pick(4) }, what)) << what;
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, QStringLiteral("00000cas  2200000   450 "));
}

TEST_F(CNFixFieldEditor, DownAndEnterWrapToTheFirstPositionAndUpToTheLast)
{
    ASSERT_TRUE(open("100", delimited(kSerial100)));
    // With sixteen boxes the last index is 15, so Down from 15 gives 0 and Up from 0 gives 15.
    // Return and the keypad's Enter are separate key codes in Qt and are tried separately.
    struct Case
    {
        int from;
        Qt::Key key;
        int to;
    };
    for (const Case &k :
        { Case { 15, Qt::Key_Down, 0 }, Case { 15, Qt::Key_Return, 0 }, Case { 15, Qt::Key_Enter, 0 },
            Case { 0, Qt::Key_Up, 15 }, Case { 4, Qt::Key_Down, 5 }, Case { 4, Qt::Key_Up, 3 } }) {
        clickAt(dlg->txtFrame[k.from]);
        const QString before = dlg->txtFrame[k.from]->text();
        QTest::keyClick(QApplication::focusWidget(), k.key);
        EXPECT_EQ(focusedBox(), k.to) << k.from << " " << k.key;
        // The remembered index and the pointer label have to follow the focus, or the pointer
        // would mark another position than the one being edited.
        EXPECT_EQ(dlg->m_intCurFrame, k.to) << k.from << " " << k.key;
        EXPECT_EQ(dlg->lblPointer->y(), dlg->txtFrame[k.to]->y()) << k.from << " " << k.key;
        EXPECT_EQ(dlg->txtFrame[k.from]->text(), dlg->txtFrame[k.from]->text().left(64))
            << "the key is not typed";
    }
    // Walking through the positions without typing must not alter the text.
    EXPECT_EQ(dlg->txtFieldContent->text(), delimited(kSerial100));
}

TEST_F(CNFixFieldEditor, EachPositionShowsItsOwnValueList)
{
    ASSERT_TRUE(open("100", delimited(kSerial100)));
    clickAt(dlg->txtFrame[9]);
    ASSERT_EQ(dlg->lstEntry->count(), 6);
    EXPECT_EQ(dlg->lstEntry->item(1)->text(), QStringLiteral("eng  英语"));
    // The row is already current before the user touches the list. The click below on that same
    // row must still enable the button, so enabling cannot depend on the current row changing.
    EXPECT_EQ(dlg->lstEntry->currentRow(), 0);
    EXPECT_FALSE(dlg->cmdSelect->isEnabled()) << "enabled once the user highlights an entry";
    clickAt(dlg->lstEntry->viewport(), lineCentre(dlg->lstEntry, 0));
    EXPECT_TRUE(dlg->cmdSelect->isEnabled());
    // a position without a list: nothing listed, nothing to apply
    clickAt(dlg->txtFrame[0]);
    EXPECT_EQ(dlg->lstEntry->count(), 0);
    EXPECT_FALSE(dlg->cmdSelect->isEnabled());
    // the definition file's "__" is listed and applied as "##"
    clickAt(dlg->txtFrame[12]);
    ASSERT_GT(dlg->lstEntry->count(), 0);
    EXPECT_EQ(dlg->lstEntry->item(0)->text(), QStringLiteral("##  未使用"));
    std::string what;
    ASSERT_TRUE(run(*dlg, { pick(0) }, what)) << what;
    EXPECT_EQ(dlg->txtFrame[12]->text(), QStringLiteral("##"));
    // The two signs go into the text as they are and are not turned into blanks.
    EXPECT_EQ(g_strFixText, delimited("^a20050101a2005    km y0chiy01##    ea"));
}

TEST_F(CNFixFieldEditor, ACodeShorterThanItsPositionComesInAtTheRight)
{
    ASSERT_TRUE(open("192", delimited("^aabc")));
    std::string what;
    // A code of one character pushes the box to the left: "abc" becomes "bcx", then "cxz". The
    // last entry is as wide as the position and replaces it whole, which gives "xyz".
    ASSERT_TRUE(run(*dlg, { click(0), pick(0) }, what)) << what;
    EXPECT_EQ(dlg->txtFrame[0]->text(), QStringLiteral("bcx"));
    ASSERT_TRUE(run(*dlg, { pick(2) }, what)) << what;
    EXPECT_EQ(dlg->txtFrame[0]->text(), QStringLiteral("cxz"));
    ASSERT_TRUE(run(*dlg, { pick(3) }, what)) << what;
    EXPECT_EQ(dlg->txtFrame[0]->text(), QStringLiteral("xyz"));
    EXPECT_EQ(g_strFixText, delimited("^axyz"));
    // typed, several codes that follow one another are taken
    ASSERT_TRUE(run(*dlg, { click(0), replace("zyx"), clickContent(0) }, what)) << what;
    EXPECT_TRUE(answerer.shown().isEmpty());
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, delimited("^azyx"));
}

TEST_F(CNFixFieldEditor, TwoSubfieldsAreShownInTurnAndBothHandedBack)
{
    // The definition gives group a two positions, of two characters and one, and group b one
    // position of three. That is why "AB1" is cut into "AB" and "1" while "XYZ" stays whole.
    ASSERT_TRUE(open("191", delimited("^aAB1^bXYZ")));
    ASSERT_TRUE(dlg->cmdSubField->isVisible());
    EXPECT_EQ(dlg->cmdSubField->text(), QStringLiteral("$a"));
    EXPECT_EQ(boxTexts(), QStringList({ QStringLiteral("AB"), QStringLiteral("1") }));
    std::string what;
    ASSERT_TRUE(run(*dlg, { click(1), replace("9"), switchGroup() }, what)) << what;
    EXPECT_EQ(dlg->cmdSubField->text(), QStringLiteral("$b"));
    EXPECT_EQ(boxTexts(), QStringList({ QStringLiteral("XYZ") }));
    EXPECT_FALSE(dlg->txtFrame[1]->isVisible());
    // after the last group comes the first, with its typed value
    ASSERT_TRUE(run(*dlg, { switchGroup() }, what)) << what;
    EXPECT_EQ(dlg->cmdSubField->text(), QStringLiteral("$a"));
    EXPECT_EQ(boxTexts(), QStringList({ QStringLiteral("AB"), QStringLiteral("9") }));
    // a changed value left for the button is written back, the text cut again from the first
    // group, and the button then shows the next
    ASSERT_TRUE(run(*dlg, { switchGroup(), click(0), replace("T"), switchGroup() }, what)) << what;
    // "T" is filled up to the three characters of its position, because a shorter value would
    // shift what follows it.
    EXPECT_EQ(g_strFixText, delimited("^aAB9^bT  "));
    EXPECT_EQ(dlg->cmdSubField->text(), QStringLiteral("$b"));
    EXPECT_EQ(boxTexts(), QStringList({ QStringLiteral("T  ") }));
    ASSERT_TRUE(run(*dlg, { click(0), replace("UV") }, what)) << what;
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, delimited("^aAB9^bUV "));
}

TEST_F(CNFixFieldEditor, ASubfieldButtonOnlyForMoreThanOneGroup)
{
    struct Case
    {
        const char *tag;
        bool shown;
    };
    for (const Case &k : { Case { "100", false }, Case { "HDR", false }, Case { "191", true } }) {
        // The text is empty here, so the number of groups comes from the definition of the tag and
        // not from the subfields present.
        ASSERT_TRUE(open(k.tag, QString()));
        EXPECT_EQ(dlg->cmdSubField->isVisible(), k.shown) << k.tag;
        dlg->close();
    }
}

TEST_F(CNFixFieldEditor, TypingTheWholeTextRecutsAtEveryKeystroke)
{
    ASSERT_TRUE(open("191", delimited("^aAB1^bXYZ")));
    std::string what;
    ASSERT_TRUE(run(*dlg, { switchGroup() }, what)) << what;
    EXPECT_EQ(dlg->cmdSubField->text(), QStringLiteral("$b"));
    // Offset 2 lies just behind the delimiter and the subfield code, so the "C" becomes the first
    // character of the first position.
    ASSERT_TRUE(run(*dlg, { clickContent(2), type("C") }, what)) << what;
    // back to the first group, cut again: "CAB" then "1^b" skipped as its head
    EXPECT_EQ(dlg->cmdSubField->text(), QStringLiteral("$a"));
    EXPECT_EQ(dlg->m_intCurFrame, 0);
    EXPECT_EQ(boxTexts(), QStringList({ QStringLiteral("CA"), QStringLiteral("B") }));
    EXPECT_EQ(dlg->txtFieldContent->text(), delimited("^aCAB1^bXYZ")) << "the box keeps what was typed";
    EXPECT_EQ(g_strFixText, delimited("^aCAB1^bXYZ"));
    // The caret stands behind the typed "C", so Delete removes the "A" and the text is
    // "^aCB1^bXYZ".
    ASSERT_TRUE(run(*dlg, { key(Qt::Key_Delete) }, what)) << what;
    EXPECT_EQ(boxTexts(), QStringList({ QStringLiteral("CB"), QStringLiteral("1") }));
    // a typed blank is entered as "#"
    ASSERT_TRUE(run(*dlg, { type(" ") }, what)) << what;
    EXPECT_EQ(dlg->txtFieldContent->text(), delimited("^aC#B1^bXYZ"));
    EXPECT_EQ(boxTexts(), QStringList({ QStringLiteral("C#"), QStringLiteral("B") }));
    // the subfield b now starts one character late: "1^" is skipped as its head
    clickAt(dlg->cmdOk);
    // OK rebuilds the text from the groups instead of returning what the whole-text box shows.
    // Group a takes "C#B", two characters are passed over, and group b takes the next three,
    // "bXY", behind a newly written "^b"; the "Z" no longer fits.
    EXPECT_EQ(g_strFixText, delimited("^aC#B^bbXY"));
}

TEST_F(CNFixFieldEditor, OKTurnsEveryDelimiterIntoTheDisplayCharacter)
{
    // the option changed after the definitions were loaded with the delimiter itself
    g_intSubIdRep = '$';
    // The second position of group a holds a delimiter as its value here. It is converted like the
    // two that begin subfields, and "XY" is filled up to three characters.
    ASSERT_TRUE(open("191", delimited("^aAB^^bXY")));
    std::string what;
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, QStringLiteral("$aAB$$bXY "));
}

TEST_F(CNFixFieldEditor, ATagWithoutDefinitionHandsItsTextBackUnchanged)
{
    // Without a definition there are no positions to fill or cut by, so OK must neither pad nor
    // empty the text.
    ASSERT_TRUE(open("999", QStringLiteral("abc")));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("CN Marc固定字段"));
    EXPECT_TRUE(boxTexts().isEmpty());
    clickAt(dlg->cmdOk);
    EXPECT_EQ(g_strFixText, QStringLiteral("abc"));
}

TEST_F(CNFixFieldEditor, ReopenedItStartsAfreshFromTheHandOver)
{
    ASSERT_TRUE(open("191", delimited("^aAB1^bXYZ")));
    std::string what;
    ASSERT_TRUE(run(*dlg, { switchGroup() }, what)) << what;
    clickAt(dlg->cmdOk);
    // Set after OK, which has just written its own result to g_strFixText. The same dialog object
    // is shown again while it still stands on the second group from before.
    g_strFixTag = QStringLiteral("100");
    g_strFixText = delimited(kSerial100);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("CNMARC固定字段：100 通用处理数据"));
    // The group index left over from field 191 must be back at the first group; field 100 has no
    // second one to show.
    EXPECT_EQ(dlg->m_intCurSub, 0);
    EXPECT_EQ(boxTexts().size(), 16);
    EXPECT_EQ(dlg->cmdOk->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dlg->cmdCancel->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(dlg->cmdSelect->text(), QStringLiteral("选择(&L)"));
}

} // namespace
