// Half a character (a lone UTF-16 surrogate) pasted into a code-table editor's box: the save
// is refused with a message naming the field, the same on both engines, nothing is written,
// and the box keeps what was typed.

#include "codetables/CodeTableEdit.h"
#include "codetables/frmOptCode.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "EditorInput.h"

namespace {

using editorInput::click;
using editorInput::type;

// Opens the editor already in SetUp, as both tests begin with cmdNew. The parameter is the window
// name alone; table, columns and labels come from its spec.
class CodeTableBrokenText : public DbTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        spec = LIB_CodeEditorSpec(QString::fromLatin1(GetParam()));
        w = new frmOptCode(spec);
        w->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use w
        // without checking it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The window is closed and its events are run before the base class clears up.
    void TearDown() override
    {
        if (w)
            w->close();
        QCoreApplication::processEvents();
        DbTest::TearDown();
    }
    // The table's rows, every column, as one text.
    QString rows() const
    {
        // Sorted by the first column, so that two snapshots of unchanged data are equal as text.
        // Columns are separated by | and rows end with a line break.
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select * from %1 order by 1").arg(spec.table), r), 0);
        QString out;
        for (int i = 0; i < r.rowCount; ++i)
            for (int c = 0; c < r.colCount; ++c)
                out += r.text(c, i) + (c + 1 < r.colCount ? u'|' : u'\n');
        return out;
    }
    // Typed into the box, then the text pasted after what was typed, as a paste puts it.
    static void typeAndPaste(QLineEdit *box, const QString &typed, const QString &pasted)
    {
        type(box, typed);
        ASSERT_EQ(QApplication::focusWidget(), box);
        // Goes through insert because half a character cannot come from a key press. It lands at
        // the cursor, behind the typed text, and the focus check makes sure that the typing went
        // into this box.
        box->insert(pasted);
        QCoreApplication::processEvents();
    }
    // The name box as the refusal names it: by its label and its column.
    QString nameField() const
    {
        // The last character of the label is cut off and the column is put in lower case, as the
        // message shows them. The text must match exactly, because the tests compare the whole
        // message.
        return QStringLiteral("字段“%1”（%2.%3）")
            .arg(spec.fields[1].label.chopped(1), spec.table, spec.fields[1].column.toLower());
    }

    CodeEditorSpec spec;
    QPointer<frmOptCode> w;
    platform::MessageBoxAnswerer answers;
};

// Two whole characters followed by a low surrogate with no high surrogate before it, which is not
// valid UTF-16.
const QString kPasted = QStringLiteral("装订") + QChar(0xDC00);

// Everything but the name is in order, so the broken text is the only reason for a refusal.
TEST_P(CodeTableBrokenText, ANewCodeWithHalfACharacterIsRefusedAndTheBoxKeepsIt)
{
    const QString before = rows();
    click(w->cmdNew());
    type(w->field(0), QStringLiteral("Z9"));
    typeAndPaste(w->field(1), QStringLiteral("甲"), kPasted);
    click(w->cmdOk());
    const QString typed = QStringLiteral("甲") + kPasted;
    // The 3 is the position of the broken character counted from 0: 甲 is at 0, 装 at 1, 订 at 2 and
    // the lone surrogate at 3.
    EXPECT_EQ(answers.texts().join(u'|').toStdString(),
        platform::Database::brokenTextMessage(nameField(), typed, 3).toStdString());
    EXPECT_EQ(rows().toStdString(), before.toStdString());
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("Z9"));
    EXPECT_EQ(w->field(1)->text(), typed);
    // Still a new entry with the save enabled, so the worker can correct the name and try again.
    EXPECT_EQ(w->mode(), 0);
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    // The refusal must not leave a transaction open on the shared connection.
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

// Same rule for a change: a good row is stored first, and the broken name must then leave it as it
// was.
TEST_P(CodeTableBrokenText, AChangedNameWithHalfACharacterIsRefusedAndTheBoxKeepsIt)
{
    click(w->cmdNew());
    type(w->field(0), QStringLiteral("Z9"));
    type(w->field(1), QStringLiteral("甲"));
    click(w->cmdOk());
    ASSERT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Taken after the good save, so the comparison below covers the new row with its old name too.
    const QString before = rows();
    ASSERT_TRUE(before.contains(QStringLiteral("Z9"))) << before.toStdString();
    // The column of the code differs between editors, so the first three are searched; -1 would
    // mean that the row is not listed.
    int row = -1;
    for (int r = 1; r <= w->grid()->maxRows(); ++r)
        for (int c = 1; c <= 3; ++c)
            if (w->grid()->text(c, r) == QStringLiteral("Z9"))
                row = r;
    ASSERT_GT(row, 0);
    editorInput::clickRow(w->grid(), row);
    // Typing replaces the stored name, so the box holds 乙 plus the pasted text and the broken
    // character is again at position 3.
    typeAndPaste(w->field(1), QStringLiteral("乙"), kPasted);
    click(w->cmdOk());
    const QString typed = QStringLiteral("乙") + kPasted;
    EXPECT_EQ(answers.texts().join(u'|').toStdString(),
        platform::Database::brokenTextMessage(nameField(), typed, 3).toStdString());
    EXPECT_EQ(rows().toStdString(), before.toStdString());
    EXPECT_EQ(w->field(1)->text(), typed);
    // Mode 1 shows that the row is still open for changing and was not turned into a new entry.
    EXPECT_EQ(w->mode(), 1);
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

// Runs both tests for four of the editors and uses the window name as the instance name.
INSTANTIATE_TEST_SUITE_P(Editors, CodeTableBrokenText,
    ::testing::Values("frmOptBinder", "frmOptPublMan", "frmOptPriord", "frmOptMaxNumber"),
    [](const ::testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

} // namespace
