#include "foundation/WindowHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(WindowHelpers, CenterPosition)
{
    struct Case
    {
        QSize screen, window;
        int mode;
        QPoint expected;
    } cases[] = {
        { { 1024, 768 }, { 400, 300 }, 0, { 312, 216 } }, // half 234 px = 3510 twips, less 270
        { { 1024, 768 }, { 400, 740 }, 0, { 312, 14 } }, // half 210 twips: nothing subtracted
        { { 1024, 768 }, { 400, 300 }, 1, { 312, 0 } },
        { { 800, 600 }, { 400, 700 }, 0, { 200, -50 } }, // taller than the screen: negative top
        { { 1025, 769 }, { 400, 300 }, 0, { 312, 216 } }, // odd sizes: integer halves
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_CenterPos(c.screen, c.window, c.mode), c.expected)
            << c.window.width() << "x" << c.window.height() << " mode " << c.mode;
}

TEST(WindowHelpers, DateKeyPress)
{
    const QString date = "####-##-##";
    struct Case
    {
        const char *text;
        int cursor;
        char key;
        const char *mask;
        bool accepted;
    } cases[] = {
        { "", 0, '0', "####-##-##", false },
        { "", 0, '1', "####-##-##", true },
        { "", 0, '2', "####-##-##", true },
        { "1", 1, '8', "####-##-##", false },
        { "1", 1, '9', "####-##-##", true },
        { "2", 1, '0', "####-##-##", true },
        { "2024", 4, '-', "####-##-##", true },
        { "2024", 4, '/', "####-##-##", false },
        { "2024", 4, '1', "####-##-##", false },
        { "2024-", 5, '2', "####-##-##", false },
        { "2024-", 5, '1', "####-##-##", true },
        { "2024-1", 6, '3', "####-##-##", false }, // month 13
        { "2024-1", 6, '2', "####-##-##", true },
        { "2024-0", 6, '0', "####-##-##", false }, // month 00
        { "2024-12-", 8, '4', "####-##-##", false },
        { "2024-12-0", 9, '0', "####-##-##", false }, // day 00
        { "2024-12-3", 9, '1', "####-##-##", true },
        { "2024-12-3", 9, '2', "####-##-##", false }, // day 32
        { "2024-12-31", 0, '1', "####-##-##", false }, // full (also when selected)
        { "2024-1", 6, '3', "####-##", true }, // year-month: no month check at 6
        { "2024-", 5, '5', "####-##", true }, // no month check for year-month at 5
        { "12", 2, '3', "####-##-#", true }, // other length with "-": no check
        { "", 0, 'a', "", false }, // number entry
        { "1.2", 3, '.', "", false },
        { "12", 2, '3', "", true },
        { "12", 2, '3', "##.#", false }, // integer width 2
        { "12", 2, '.', "##.#", true },
        { "12", 2, '.', "###", false }, // mask without a point
        { "12.3", 4, '4', "##.#", false }, // decimals full
        { "12.3", 4, '4', "##.##", true },
        { "2.3", 0, '1', "##.##", true }, // digit before the point
        { "123", 1, '.', "###.#", false }, // two digits after the cursor, one decimal
        { "123", 2, '.', "###.#", true },
    };
    for (const Case &c : cases) {
        const int got
            = LIB_DateKeyPressOn(QString::fromLatin1(c.text), c.cursor, c.key, QString::fromLatin1(c.mask));
        EXPECT_EQ(got, c.accepted ? c.key : 0) << c.text << " + " << c.key << " mask " << c.mask;
    }
    for (const char *mask : { "####-##-##", "", "##.#" })
        EXPECT_EQ(LIB_DateKeyPressOn("2024-12-31", 10, 8, QString::fromLatin1(mask)), 8);
    QLineEdit box;
    box.setText("2024-12-31");
    box.selectAll();
    EXPECT_EQ(LIB_DateKeyPress(&box, '1', date), 0);
    EXPECT_EQ(LIB_DateKeyPress(&box, 8, date), 8);
}

class FormStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        window.setObjectName("frmSample");
    }
    QTemporaryDir dir;
    QWidget window;
};

TEST_F(FormStateTest, ComboBoxKeepsItsTextAndCheckBoxItsValue)
{
    auto *combo = new QComboBox(&window);
    combo->setObjectName("cboKind");
    combo->setEditable(true);
    combo->addItems({ "alpha", "beta", "gamma" });
    combo->setCurrentIndex(2);
    auto *check = new QCheckBox(&window);
    check->setObjectName("chkAll");
    check->setChecked(true);
    auto *line = new QLineEdit(&window);
    line->setObjectName("txtName");
    line->setText("some text");
    for (QWidget *w : std::initializer_list<QWidget *> { combo, check, line })
        LIB_SaveFormState(w);

    auto store = LIB_UserSettings();
    EXPECT_EQ(store->value("frmSample/cboKind").toString(), "gamma");
    EXPECT_EQ(store->value("frmSample/chkAll").toString(), "1");
    EXPECT_EQ(store->value("frmSample/txtName").toString(), "some text");

    combo->setCurrentIndex(0);
    check->setChecked(false);
    line->clear();
    for (QWidget *w : std::initializer_list<QWidget *> { combo, check, line })
        LIB_LoadFormState(w);
    EXPECT_EQ(combo->currentText(), "gamma");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(line->text(), "some text");
}

TEST_F(FormStateTest, NumericTextOfAComboSetsTheIndexFirst)
{
    auto *combo = new QComboBox(&window);
    combo->setObjectName("cboYear");
    combo->setEditable(true);
    combo->addItems({ "a", "b", "c" });
    LIB_UserSettings()->setValue("frmSample/cboYear", "1");
    LIB_LoadFormState(combo);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), "1");
    // a missing key: index 0 and empty text
    auto *other = new QComboBox(&window);
    other->setObjectName("cboMissing");
    other->setEditable(true);
    other->addItems({ "x", "y" });
    other->setCurrentIndex(1);
    LIB_LoadFormState(other);
    EXPECT_EQ(other->currentIndex(), 0);
    EXPECT_EQ(other->currentText(), "");
}

TEST(WindowHelpers, SetFontFromUserOptions)
{
    g_strFontName = "WenQuanYi Micro Hei";
    g_strFontSize = "14";
    g_blnFontBold = true;
    QLineEdit box;
    LIB_SetFont(&box);
    EXPECT_EQ(box.font().family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(box.font().pointSize(), 14);
    EXPECT_TRUE(box.font().bold());
    QTableWidget grid;
    LIB_InitFlexGrid2(&grid);
    EXPECT_EQ(grid.font().pointSize(), 12);
    g_strFontName.clear();
    g_strFontSize.clear();
    g_blnFontBold = false;
}

TEST(WindowHelpers, OneCellGrid)
{
    QTableWidget grid;
    grid.resize(200, 30);
    LIB_InitFlexGrid(&grid);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_TRUE(grid.isRowHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_FALSE(grid.isRowHidden(1));
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    LIB_SetGridCell(&grid, QStringLiteral("期刊 abc"));
    EXPECT_EQ(LIB_GetGridCell(&grid), QStringLiteral("期刊 abc"));
    EXPECT_EQ(grid.item(1, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignTop));
    // the editor is limited to the index key width
    grid.show();
    grid.editItem(grid.item(1, 1));
    auto *editor = grid.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), g_intIdxKeyWidth);
}

TEST(WindowHelpers, GridColAdjustFitsAllColumnsWithLastZero)
{
    QTableWidget grid(3, 5);
    for (int c = 0; c < 5; ++c)
        grid.setItem(0, c, new QTableWidgetItem(QString(c * 10 + 5, QLatin1Char('W'))));
    auto narrowAll = [&grid] {
        for (int c = 0; c < 5; ++c)
            grid.setColumnWidth(c, 30);
    };
    narrowAll();
    LIB_GridColAdjust(&grid, 0, 0);
    for (int c = 1; c < 5; ++c)
        EXPECT_GT(grid.columnWidth(c), grid.columnWidth(c - 1)) << c;
    EXPECT_GT(grid.columnWidth(0), 30);
    // Spread columns 2 and 3 are the second and third data columns; the others stay
    narrowAll();
    LIB_GridColAdjust(&grid, 2, 3);
    EXPECT_EQ(grid.columnWidth(0), 30);
    EXPECT_GT(grid.columnWidth(1), 30);
    EXPECT_GT(grid.columnWidth(2), 30);
    EXPECT_EQ(grid.columnWidth(3), 30);
}

TEST(WindowHelpers, UnloadFormClearsTheReference)
{
    QPointer<QWidget> form = new QWidget;
    QPointer<QWidget> watch = form;
    LIB_UnloadForm(form);
    EXPECT_TRUE(form.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    QWidget *raw = nullptr;
    LIB_UnloadForm(raw); // nothing to unload: ignored
    EXPECT_EQ(raw, nullptr);
}
