// The workspace's document registry without a database: documents of every kind opened
// under their keys, reopened, refused by a document that is busy, closed and opened again;
// and the group-view commands of the dispatcher.
#include "foundation/DataForm.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "platform/DockFrame.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace ordregistrytest {

// The position in this table equals the kind, while the frame numbers its records from 1. After
// openAll() entry i is therefore record i + 1: OrderMain is entry 2 and FormInfo(3).
const struct
{
    const char *key;
    const char *caption;
    int kind;
    bool docOption;
    int fields;
} kKinds[] = {
    { "AsordMain", "征订明细", 0, false, 20 },
    { "AsordSearch", "(刊)征订检索结果", 1, true, 20 },
    { "OrderMain", "订购明细", 2, false, 38 },
    { "OrderSearch", "(刊)订购检索结果", 3, true, 38 },
    { "DiffComp", "订购记录差异比较", 4, true, 39 },
    { "PriceComp", "订购征订价格差异比较", 5, true, 13 },
    { "FreqComp", "订购征订频率差异比较", 6, true, 11 },
    { "DiffCompAdd", "订购征订记录差异比较", 7, true, 39 },
};

class OrdDocumentRegistry : public ::testing::Test
{
protected:
    frmOrdManager frame;

    // The frame is shown first because a Qt child widget counts as visible only when its window
    // is.
    void SetUp() override
    {
        frame.resize(900, 600);
        frame.show();
        QCoreApplication::processEvents();
    }

    // Goes through the same call whether the key is new or already open. With askOpen true an open
    // document that is busy may refuse, and the record returned is then an empty one with InUse
    // false and no DocForm.
    DataFormInfo open(int i, bool askOpen = false)
    {
        const auto &k = kKinds[i];
        return frame.subShowDataForm(QString::fromLatin1(k.key), QString::fromUtf8(k.caption), k.kind,
            QString(), k.docOption, askOpen);
    }

    void openAll()
    {
        for (int i = 0; i < int(std::size(kKinds)); ++i)
            open(i);
    }

    // Reads the tab's title, which can differ from the record's Caption; a missing tab gives a
    // fixed text instead of a null dereference.
    QString caption(const char *key) const
    {
        DockDocument *d = frame.findDocument(QString::fromLatin1(key));
        return d ? d->windowTitle() : QStringLiteral("<none>");
    }
};

} // namespace ordregistrytest

using namespace ordregistrytest;

TEST_F(OrdDocumentRegistry, EachKindOpensItsWindowUnderItsKeyAndOnlyTheOrderListIsEditable)
{
    for (int i = 0; i < int(std::size(kKinds)); ++i) {
        const auto &k = kKinds[i];
        const DataFormInfo rec = open(i);
        ASSERT_TRUE(rec.InUse) << k.key;
        ASSERT_NE(rec.DocForm, nullptr) << k.key;
        EXPECT_EQ(rec.Key, QString::fromLatin1(k.key));
        EXPECT_EQ(rec.Caption, QString::fromUtf8(k.caption));
        EXPECT_EQ(rec.DocForm->FormType(), k.kind);
        EXPECT_EQ(rec.DocForm->Locked(), k.kind != 2) << k.key;
        EXPECT_EQ(rec.DocFields.upperBound(), k.fields) << k.key;
        EXPECT_EQ(rec.ShowFlag, k.docOption) << k.key;
        DockDocument *d = frame.findDocument(QString::fromLatin1(k.key));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->option().toBool(), k.docOption) << k.key;
        // DocForm is held as an interface and the tab holds a widget; the cross cast gets from one
        // to the other, so this compares the object itself.
        EXPECT_EQ(d->hostedWindow(), dynamic_cast<QWidget *>(rec.DocForm.get()));
        EXPECT_EQ(k.kind <= 1, d->hostedWindow()->objectName() == QLatin1String("frmOrdAsordList")) << k.key;
        EXPECT_EQ(frame.activeDocument(), d) << "the new document comes to the front";
        EXPECT_EQ(frame.ActiveFormInfo().Key, QString::fromLatin1(k.key));
        EXPECT_EQ(frame.FormCount(), i + 1);
    }
    // Numbers outside 1 to 8 answer with an unused record rather than failing.
    EXPECT_FALSE(frame.FormInfo(0).InUse);
    EXPECT_FALSE(frame.FormInfo(9).InUse);
    EXPECT_TRUE(frame.FormInfo(9).Key.isEmpty());
}

TEST_F(OrdDocumentRegistry, AnOpenKeyIsBroughtForwardWithTheNewCaptionAndNoNewRecord)
{
    openAll();
    const DataFormInfo first = frame.FormInfo(4);
    // The request differs from the first one in its caption. The tab takes the new text and the
    // record keeps the old, so the record's Caption is no guide to what the tab shows.
    const DataFormInfo again = frame.subShowDataForm(
        QStringLiteral("OrderSearch"), QStringLiteral("(图书)订购检索结果"), 3, QString(), true, true);
    ASSERT_TRUE(again.InUse);
    EXPECT_EQ(again.DocForm, first.DocForm) << "the same window";
    EXPECT_EQ(frame.FormCount(), 8);
    EXPECT_EQ(caption("OrderSearch"), QStringLiteral("(图书)订购检索结果"));
    EXPECT_EQ(again.Caption, QStringLiteral("(刊)订购检索结果")) << "the record keeps its first caption";
    EXPECT_EQ(frame.activeDocument()->key(), QStringLiteral("OrderSearch"));
    EXPECT_EQ(frame.ActiveFormInfo().Key, QStringLiteral("OrderSearch"));
}

TEST_F(OrdDocumentRegistry, ABusyDocumentRefusesToBeLeftOnlyWhenAsked)
{
    openAll();
    IDataForm *orders = frame.FormInfo(3).DocForm.get();
    orders->setReDraw(false); // a fill under way: state 4, and it will not be left
    ASSERT_EQ(orders->State(), 4);
    // Brings AsordMain forward, so that the refused call below can be seen to leave the active
    // document as it was.
    open(0);
    const DataFormInfo refused = open(2, true);
    EXPECT_FALSE(refused.InUse);
    EXPECT_EQ(refused.DocForm, nullptr);
    EXPECT_EQ(frame.activeDocument()->key(), QStringLiteral("AsordMain")) << "nothing changed";

    // OrderMain is still in state 4; without the question it comes forward all the same.
    const DataFormInfo forward = open(2, false);
    EXPECT_TRUE(forward.InUse);
    EXPECT_EQ(frame.activeDocument()->key(), QStringLiteral("OrderMain"));
    orders->setReDraw(true);
}

TEST_F(OrdDocumentRegistry, AClosedDocumentKeepsItsFreedRecordAndTheFirstShownRegisteredOneIsActive)
{
    openAll();
    // DiffComp is brought to the front so that the close removes the active document and a
    // successor has to be chosen.
    open(4);
    ASSERT_TRUE(frame.closeDocument(QStringLiteral("DiffComp")));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.findDocument(QStringLiteral("DiffComp")), nullptr);
    // Freed records still count; DiffComp keeps number 5 and its key, marked unused.
    EXPECT_EQ(frame.FormCount(), 8);
    EXPECT_FALSE(frame.FormInfo(5).InUse);
    EXPECT_EQ(frame.FormInfo(5).Key, QStringLiteral("DiffComp"));
    ASSERT_NE(frame.activeDocument(), nullptr);
    EXPECT_EQ(frame.activeDocument()->key(), QStringLiteral("AsordMain"));
    EXPECT_EQ(frame.ActiveFormInfo().Key, QStringLiteral("AsordMain"));

    // the first document closed too: the next registered one takes over
    ASSERT_TRUE(frame.closeDocument(QStringLiteral("AsordMain")));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ActiveFormInfo().Key, QStringLiteral("AsordSearch"));

    // Record 5 is not taken up again. Two records now carry the key DiffComp, 5 freed and 9 in
    // use, so a search by key has to look at InUse as well.
    const DataFormInfo reopened = open(4);
    EXPECT_TRUE(reopened.InUse);
    EXPECT_EQ(frame.FormCount(), 9) << "opening a closed key appends a record";
    EXPECT_TRUE(frame.FormInfo(9).InUse);
    EXPECT_FALSE(frame.FormInfo(5).InUse);
    EXPECT_EQ(frame.FormInfo(9).DocForm->FormType(), 4);
}

TEST_F(OrdDocumentRegistry, AGroupViewCommandLeavesExactlyItselfTicked)
{
    open(2);
    DockCommand *a = frame.addCommand(QStringLiteral("Pub"), QStringLiteral("发行商"), QString(),
        QStringLiteral("GroupView"), DockTool::Toggle, QStringLiteral("pmGroupView"));
    DockCommand *b = frame.addCommand(QStringLiteral("OrdYear"), QStringLiteral("年度批次"), QString(),
        QStringLiteral("GroupView"), DockTool::Toggle, QStringLiteral("pmGroupView"));
    DockCommand *c = frame.addCommand(QStringLiteral("PeriType"), QStringLiteral("订购状态"), QString(),
        QStringLiteral("GroupView"), DockTool::Toggle, QStringLiteral("pmGroupView"));
    ASSERT_TRUE(a && b && c);
    // Two ticks at once, so the click on the third has to clear more than one.
    a->setCheckedValue(1);
    b->setCheckedValue(1);
    c->trigger();
    EXPECT_EQ(a->checkedValue() + b->checkedValue() + c->checkedValue(), 1);
    EXPECT_EQ(c->checkedValue(), 1);
    // A plain toggle would drop to 0 on the second click; in this group the clicked command is
    // set, not flipped.
    c->trigger();
    EXPECT_EQ(c->checkedValue(), 1) << "a second click keeps it ticked";
    EXPECT_EQ(a->checkedValue() + b->checkedValue(), 0);
}
