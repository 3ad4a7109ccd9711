// The subject navigation as a worker uses it: the tree and its boxes stored by Save, the
// title search, adding and removing titles, and the class-list dialog.

#include "DisciplineTestData.h"

#include "foundation/Messages.h"

#include <QLineEdit>

namespace disciplinewindowdbtest {

using namespace disciplinetest;

class DisciplineWindow : public DisciplineDb
{
protected:
    // 0001 before every 2-character code, a third level under 0102, and a code of three
    // characters that the tree does not show.
    static void addTreeDisciplines()
    {
        addDiscipline(QStringLiteral("0001"), QStringLiteral("综合"), QStringLiteral("0"));
        addDiscipline(QStringLiteral("01"), QStringLiteral("自然科学"), QStringLiteral("0"));
        addDiscipline(QStringLiteral("0101"), QStringLiteral("数学"), QStringLiteral("1"));
        addDiscipline(QStringLiteral("0102"), QStringLiteral("计算机"), QStringLiteral("0"));
        addDiscipline(QStringLiteral("010201"), QStringLiteral("软件"), QStringLiteral("0"));
        addDiscipline(QStringLiteral("015"), QStringLiteral("三位代码"), QStringLiteral("1"));
        addDiscipline(QStringLiteral("02"), QStringLiteral("社会科学"), QStringLiteral("1"));
    }
};

TEST_F(DisciplineWindow, TheTreeShowsTheDisciplinesAndSaveStoresEveryBoxAsTicked)
{
    addTreeDisciplines();
    openWindow();
    expectNamedControls(*window,
        { { "tvDiscipline", "QTreeWidget" }, { "spdPeri", "SpdGrid" }, { "spdResult", "SpdGrid" },
            { "cmbType", "QComboBox" }, { "txtContent", "OneCellBox" },
            { "cmdSearch", "QPushButton", "查询(&S)" }, { "cmdAdd", "QPushButton", "增加(&A)" },
            { "cmdRemove", "QPushButton", "移除(&R)" }, { "cmdSave", "QPushButton", "保存(&V)" },
            { "cmdModify", "QPushButton", "修改(&M)" }, { "cmdInit", "QPushButton", "初始化(&I)" },
            { "cmdExit", "QPushButton", "退出(&E)" } });
    EXPECT_EQ(window->windowTitle(), "期刊学科导航");
    EXPECT_EQ(treeLines(),
        QStringList({ "0:W=期刊学科导航", "1:S0001=综合", "1:R01=自然科学", "2:S0101=数学[x]",
            "2:S0102=计算机", "3:T010201=软件", "1:R02=社会科学[x]" }));
    EXPECT_EQ(frmOldDiscipline::keyOf(tree()->currentItem()), "W");
    EXPECT_TRUE(node(QStringLiteral("W"))->isExpanded());
    EXPECT_EQ(window->cmbType->count(), 2);
    EXPECT_EQ(window->cmbType->currentText(), "题名");

    MessageBoxAnswerer answers;
    // a third-level tick ticks its parent, not the grandparent
    spaceOn(QStringLiteral("T010201"));
    EXPECT_EQ(tickedKeys(), QStringList({ "S0101", "S0102", "T010201", "R02" }));
    // a first-level tick ticks its subtree (and the root above it)
    clickBox(QStringLiteral("R01"));
    EXPECT_EQ(tickedKeys(), QStringList({ "W", "R01", "S0101", "S0102", "T010201", "R02" }));
    // clearing clears the subtree and leaves the parent ticked
    clickBox(QStringLiteral("S0102"));
    EXPECT_EQ(tickedKeys(), QStringList({ "W", "R01", "S0101", "R02" }));
    spaceOn(QStringLiteral("R02"));
    clickBox(QStringLiteral("S0001"));
    EXPECT_EQ(tickedKeys(), QStringList({ "W", "S0001", "R01", "S0101" }));
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(flags(), QStringList({ "0001|0", "01|0", "0101|1", "0102|0", "010201|0", "015|1", "02|1" }))
        << "ticks are stored only by Save";

    click(window->cmdSave);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].text, "数据保存完成。");
    EXPECT_EQ(answers.shown()[0].icon, platform::MsgIcon::Information);
    EXPECT_EQ(answers.shown()[0].title, "期刊学科导航");
    EXPECT_EQ(flags(), QStringList({ "0001|1", "01|1", "0101|1", "0102|0", "010201|0", "015|1", "02|0" }));
    EXPECT_TRUE(logRows(QStringLiteral("50047")).isEmpty());

    click(window->cmdExit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "Exit unloads the window";
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOldDiscipline")), nullptr);
}

TEST_F(DisciplineWindow, ASaveRefusedHalfWayLeavesEveryFlagAsItWasAndKeepsTheTicks)
{
    addTreeDisciplines();
    openWindow();
    // the ticked codes are written first, the cleared ones after: the second statement fails
    refuseOnServer(QStringLiteral("discipline"), QStringLiteral("update"),
        QStringLiteral("new.use_flag='0' and new.dcp_code='0101'"));
    clickBox(QStringLiteral("S0101"));
    clickBox(QStringLiteral("R01"));
    clickBox(QStringLiteral("S0101"));
    const QStringList ticks = tickedKeys();
    ASSERT_EQ(ticks, QStringList({ "W", "R01", "S0102", "T010201", "R02" }));
    const QStringList before = flags();

    MessageBoxAnswerer answers;
    click(window->cmdSave);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].icon, platform::MsgIcon::Critical);
    EXPECT_NE(answers.shown()[0].text, "数据保存完成。");
    EXPECT_EQ(flags(), before);
    EXPECT_EQ(tickedKeys(), ticks);
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

class DisciplineTitles : public DisciplineWindow
{
protected:
    void SetUp() override
    {
        DisciplineWindow::SetUp();
        addDiscipline(QStringLiteral("01"), QStringLiteral("自然科学"), QStringLiteral("1"));
        addDiscipline(QStringLiteral("0101"), QStringLiteral("数学"), QStringLiteral("1"));
        library = addRecord({ QStringLiteral("图书馆学刊") });
        western = addRecord({ QStringLiteral("图书情报"), {}, {}, "C", QStringLiteral("12") });
        addRecord({ QStringLiteral("图书世界"), {}, {}, "C", QStringLiteral("01") }); // a book
        percent = addRecord({ QStringLiteral("50%杂志") });
        addRecord({ QStringLiteral("50X杂志") });
    }

    QString library, western, percent;
};

TEST_F(DisciplineTitles, FoundTitlesAreAddedToTheSelectedDisciplineAndRemovedFromIt)
{
    openWindow();
    MessageBoxAnswerer answers;
    clickNode(QStringLiteral("S0101"));
    EXPECT_EQ(window->spdPeri->maxRows(), 0);

    // the serial records whose title key begins with the text
    searchFor(QStringLiteral("图书"));
    ASSERT_EQ(column(window->spdResult, kResRecNo), QStringList({ library, western }));
    EXPECT_EQ(window->spdResult->text(kResTitle, 1), "图书馆学刊");
    EXPECT_EQ(window->spdResult->text(kResDocType, 1), "中文期刊");
    EXPECT_EQ(window->spdResult->text(kResDocType, 2), "西文期刊");
    EXPECT_EQ(window->spdResult->text(kResUseFlag, 1), "已编");
    EXPECT_EQ(window->spdResult->text(0, 0), "2");

    selectRows(window->spdResult, { 1 });
    click(window->cmdAdd);
    EXPECT_TRUE(answers.shown().isEmpty()) << "Add asks nothing";
    EXPECT_EQ(assignments(), QStringList({ "0101:" + library }));
    EXPECT_EQ(column(window->spdPeri, kPeriRecNo), QStringList({ library }));
    EXPECT_EQ(window->spdPeri->text(kPeriTitle, 1), "图书馆学刊");
    EXPECT_EQ(logRows(QStringLiteral("50049")), QStringList({ library + "|数学" }));

    // an Add that includes an assigned title is refused whole
    selectRows(window->spdResult, { 1, 2 });
    click(window->cmdAdd);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].text, LIB_MsgShownText(QStringLiteral("ECM010")));
    EXPECT_EQ(assignments(), QStringList({ "0101:" + library }));
    EXPECT_EQ(logRows(QStringLiteral("50049")).size(), 1);
    EXPECT_FALSE(g_objOraDB->inTransaction());
    answers.clear();

    // with the root selected nothing is added
    clickNode(QStringLiteral("W"));
    EXPECT_EQ(window->spdPeri->maxRows(), 0);
    selectRows(window->spdResult, { 2 });
    click(window->cmdAdd);
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(assignments(), QStringList({ "0101:" + library }));

    // both titles, each with its log row, and to a first-level discipline as well
    clickNode(QStringLiteral("S0101"));
    selectRows(window->spdResult, { 2 });
    click(window->cmdAdd);
    clickNode(QStringLiteral("R01"));
    selectRows(window->spdResult, { 1, 2 });
    click(window->cmdAdd);
    EXPECT_EQ(assignments(),
        QStringList({ "0101:" + library, "0101:" + western, "01:" + library, "01:" + western }));
    EXPECT_EQ(logRows(QStringLiteral("50049")),
        QStringList({ library + "|数学", library + "|自然科学", western + "|数学", western + "|自然科学" }));
    EXPECT_TRUE(answers.shown().isEmpty());

    // Remove asks first; No keeps the titles
    clickNode(QStringLiteral("S0101"));
    ASSERT_EQ(column(window->spdPeri, kPeriRecNo), QStringList({ library, western }));
    click(window->cmdRemove);
    EXPECT_TRUE(answers.shown().isEmpty()) << "nothing selected: nothing asked";
    selectRows(window->spdPeri, { 1 });
    answers.answerWith(MsgButton::No);
    click(window->cmdRemove);
    ASSERT_EQ(answers.shown().size(), 1);
    const platform::MessageBoxShown asked = answers.shown()[0];
    EXPECT_EQ(asked.text, "是否确认移除选择期刊？");
    EXPECT_EQ(asked.icon, platform::MsgIcon::Warning);
    EXPECT_EQ(asked.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, MsgButton::No);
    EXPECT_EQ(asked.title, "期刊学科导航");
    EXPECT_EQ(assignments().size(), 4);
    EXPECT_TRUE(logRows(QStringLiteral("50050")).isEmpty());

    answers.answerWith(MsgButton::Yes);
    click(window->cmdRemove);
    EXPECT_EQ(assignments(), QStringList({ "0101:" + western, "01:" + library, "01:" + western }));
    EXPECT_EQ(column(window->spdPeri, kPeriRecNo), QStringList({ western }));
    EXPECT_EQ(logRows(QStringLiteral("50050")), QStringList({ library + "|数学" }));
}

TEST_F(DisciplineTitles, TheSearchTakesTheKeyAsTypedAndABlankKeySearchesNothing)
{
    openWindow();
    MessageBoxAnswerer answers;
    // Enter in the box searches; "%" matches itself
    searchFor(QStringLiteral("50%"), true);
    EXPECT_EQ(column(window->spdResult, kResRecNo), QStringList({ percent }));
    searchFor(QStringLiteral("   "));
    EXPECT_EQ(column(window->spdResult, kResRecNo), QStringList({ percent }))
        << "a blank key changes nothing";
    searchFor(QStringLiteral("无此刊"), true);
    EXPECT_EQ(window->spdResult->maxRows(), 0);
    EXPECT_EQ(window->spdResult->text(0, 0), "0");
    EXPECT_TRUE(answers.shown().isEmpty());
}

class DisciplineDialog : public DisciplineWindow
{
protected:
    // Opens the dialog for the node, runs fn in it, and returns once it has closed.
    void modify(const QString &key, std::function<void(frmOldDisciplineModify &)> fn)
    {
        clickNode(key);
        bool ran = false;
        whenModalShown(QStringLiteral("frmOldDisciplineModify"), [&](QWidget &w) {
            ran = true;
            fn(static_cast<frmOldDisciplineModify &>(w));
        });
        click(window->cmdModify);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is still open";
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        clickOn(box);
        retype(text);
    }
    static QStringList classes()
    {
        return rowsOf(QStringLiteral("select dcp_code, coalesce(clc, '-'), coalesce(slc, '-'), dcp_name, "
                                     "use_flag from discipline order by dcp_code"));
    }
};

TEST_F(DisciplineDialog, OkStoresBothListsTrimmedInCapitalsAndCancelNothing)
{
    addDiscipline(QStringLiteral("01"), QStringLiteral("自然科学"), QStringLiteral("1"),
        QStringLiteral("TP1"), QStringLiteral("A1"));
    addDiscipline(QStringLiteral("0101"), QStringLiteral("数学"), QStringLiteral("0"), QStringLiteral("O1"));
    openWindow();
    MessageBoxAnswerer answers;

    modify(QStringLiteral("R01"), [](frmOldDisciplineModify &d) {
        EXPECT_EQ(d.windowTitle(), "期刊学科导航");
        EXPECT_EQ(d.txtDcpCode->text(), "01");
        EXPECT_EQ(d.txtDcpName->text(), "自然科学");
        EXPECT_TRUE(d.txtDcpCode->isReadOnly() && d.txtDcpName->isReadOnly());
        EXPECT_EQ(d.txtClc->text(), "TP1");
        EXPECT_EQ(d.txtSlc->text(), "A1");
        EXPECT_EQ(d.txtClc->maxLength(), 200);
        EXPECT_EQ(d.txtSlc->maxLength(), 200);
        typeInto(d.txtClc, QStringLiteral("  tp31~tp39,r5 "));
        typeInto(d.txtSlc, QStringLiteral(" 58.1~58.9 "));
        clickOn(d.cmdOk);
    });
    EXPECT_EQ(classes(), QStringList({ "01|TP31~TP39,R5|58.1~58.9|自然科学|1", "0101|O1|-|数学|0" }));
    EXPECT_EQ(logRows(QStringLiteral("50047")), QStringList({ "|自然科学" }));
    EXPECT_TRUE(answers.shown().isEmpty());

    modify(QStringLiteral("S0101"), [](frmOldDisciplineModify &d) {
        EXPECT_EQ(d.txtSlc->text(), "");
        typeInto(d.txtClc, QStringLiteral("x"));
        clickOn(d.cmdCancel);
    });
    EXPECT_EQ(classes(), QStringList({ "01|TP31~TP39,R5|58.1~58.9|自然科学|1", "0101|O1|-|数学|0" }));
    EXPECT_EQ(logRows(QStringLiteral("50047")).size(), 1);

    // the root has no dialog
    clickNode(QStringLiteral("W"));
    click(window->cmdModify);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(DisciplineDialog, ACodeNoLongerStoredShowsEmptyFieldsAndARefusedOkKeepsTheDialogAndItsText)
{
    addDiscipline(
        QStringLiteral("01"), QStringLiteral("自然科学"), QStringLiteral("1"), QStringLiteral("TP1"));
    addDiscipline(
        QStringLiteral("02"), QStringLiteral("社会科学"), QStringLiteral("1"), QStringLiteral("C1"));
    openWindow();
    exec(QStringLiteral("delete from discipline where dcp_code='02'"));
    MessageBoxAnswerer answers;
    modify(QStringLiteral("R02"), [](frmOldDisciplineModify &d) {
        for (const QLineEdit *box : { d.txtDcpCode, d.txtDcpName, d.txtClc, d.txtSlc })
            EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
        typeInto(d.txtClc, QStringLiteral("c2"));
        clickOn(d.cmdOk);
    });
    EXPECT_EQ(classes(), QStringList({ "01|TP1|-|自然科学|1" }));
    EXPECT_EQ(logRows(QStringLiteral("50047")), QStringList({ "|" }))
        << "the log row is written all the same";
    EXPECT_TRUE(answers.shown().isEmpty());

    refuseOnServer(QStringLiteral("discipline"), QStringLiteral("update"), QStringLiteral("1=1"));
    modify(QStringLiteral("R01"), [&](frmOldDisciplineModify &d) {
        typeInto(d.txtClc, QStringLiteral("tp2"));
        clickOn(d.cmdOk);
        settle();
        EXPECT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(modalNamed(QStringLiteral("frmOldDisciplineModify")), &d)
            << "a refused OK keeps the dialog";
        EXPECT_EQ(d.txtClc->text(), "tp2");
        clickOn(d.cmdCancel);
    });
    EXPECT_EQ(classes(), QStringList({ "01|TP1|-|自然科学|1" }));
    EXPECT_EQ(logRows(QStringLiteral("50047")).size(), 1);
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

} // namespace
