/*
 * Tests the table of form kinds and the base class of list documents, the latter through a small
 * in-memory document. Calls enter through the IDataForm interface; the base class keeps the state
 * and the current position, decides whether a request is allowed and then calls startNewItem,
 * saveChangedItems or confirmClose in the document. The long test is one sequence: suspend, load,
 * browse, save, add an item, try to close, clear. Later checks count on the rows and states left
 * by earlier ones.
 */
#include "ResultTables.h"
#include "foundation/DataForm.h"
#include "foundation/OrderRecords.h"

#include <gtest/gtest.h>

namespace {

using foundationtest::textResult;

// A small list document: its items keyed by the "Key" column, properties by field key.
class ListDocument : public DataFormBase
{
public:
    ListDocument()
    {
        for (const char *key : { "AsordNo", "Title", "Key" })
            udtAddFieldDef(fields, {}, key, key, 1, 1, true, false, "Base", false, true, 0, -1, -1);
    }

    // Appends by default and starts from an empty list in refresh mode. Columns without a field
    // definition are dropped, and the record key comes from the row's own "Key" column, not from
    // its position.
    void InsertData(const DbResult &data, bool refreshMode, qint32) override
    {
        if (refreshMode)
            ClearItems();
        for (int r = 0; r < data.rowCount; ++r) {
            OrdItem item;
            // Row -2 of a result is read here as the column's name.
            for (int c = 0; c < data.colCount; ++c)
                if (lngFindFieldDef(fields, data.text(c, -2)) > 0)
                    udtSetValueItem(item.Props, data.text(c, r), data.text(c, r), "", data.text(c, -2));
            const QString key = udtGetValueItem(item.Props, "Key").Value;
            udtAddRecF(items, item, key);
            order << key;
        }
    }
    qint32 ItemCount() override { return lngCountRecF(items); }
    // Items, order and check marks are emptied together, since order and checked hold keys into
    // items. The base call then resets what the base keeps; the test expects browsing afterwards,
    // even from suspended painting.
    void ClearItems() override
    {
        subClearRecF(items);
        order.clear();
        checked.clear();
        DataFormBase::ClearItems();
    }
    // Positions count from 1, and 0 stands for an empty list.
    void MoveFirst() override { setCurIndex(order.isEmpty() ? 0 : 1); }
    void MoveLast() override { setCurIndex(int(order.size())); }
    void MoveNext() override { setCurIndex(qMin(CurIndex() + 1, int(order.size()))); }
    void MovePrevious() override { setCurIndex(qMax(CurIndex() - 1, order.isEmpty() ? 0 : 1)); }
    void SelectAll(bool on) override
    {
        checked = on ? QSet<QString>(order.begin(), order.end()) : QSet<QString>();
    }
    QStringList GetSelectKeys() override
    {
        // Entry 0 is an empty string, so the selected keys start at index 1.
        QStringList keys { QString() };
        for (const QString &k : order)
            if (checked.contains(k))
                keys << k;
        return keys;
    }
    bool IsExistAsordNo(const QString &asordNo, bool includeMode, const QString &sKey) override
    {
        for (const QString &k : order) {
            // A row does not count as a duplicate of itself. With includeMode the checked rows are
            // passed over too.
            if (k == sKey || (includeMode && checked.contains(k)))
                continue;
            if (udtGetValueItem(udtGetRecF(items, k).Props, "AsordNo").Value == asordNo)
                return true;
        }
        return false;
    }

    int asked = 0;
    int statesSeenWhileSaving = -1;
    RecArray<FieldDef> fields;
    RecArray<OrdItem> items;
    QStringList order;
    QSet<QString> checked;

protected:
    bool startNewItem() override
    {
        OrdItem item;
        item.ItemState = 1;
        udtAddRecF(items, item, "newitem");
        order << "newitem";
        // MoveLast takes the position from order, so the key must be appended first; after three
        // rows the new item is number 4.
        MoveLast();
        return true;
    }
    bool saveChangedItems(bool) override
    {
        // Recorded to show from outside that the base suspends painting while the items are saved.
        statesSeenWhileSaving = State();
        return true;
    }
    qint32 confirmClose() override
    {
        ++asked;
        // 1 keeps the form open. The fixed key "newitem" is what tells that an unsaved item
        // exists.
        return lngFindRecF(items, "newitem") > 0 ? 1 : 0;
    }
};

TEST(DataFormKinds, KeysCaptionsAndTheOneEditableKind)
{
    // 8 and -1 lie just outside the known kinds 0 to 7 and must give an empty key and no editing.
    const struct
    {
        int kind;
        const char *key;
        bool editable;
    } cases[] = { { 0, "AsordMain", false }, { 1, "AsordSearch", false }, { 2, "OrderMain", true },
        { 3, "OrderSearch", false }, { 4, "DiffComp", false }, { 5, "PriceComp", false },
        { 6, "FreqComp", false }, { 7, "DiffCompAdd", false }, { 8, "", false }, { -1, "", false } };
    for (const auto &c : cases) {
        EXPECT_EQ(LIB_DataFormKind(c.kind).key, c.key) << c.kind;
        EXPECT_EQ(LIB_DataFormKind(c.kind).editable, c.editable) << c.kind;
    }
    EXPECT_EQ(LIB_DataFormKind(0).caption, "征订明细");
    EXPECT_EQ(LIB_DataFormKind(2).caption, "订购明细");
    EXPECT_TRUE(LIB_DataFormKind(3).caption.isEmpty());
}

TEST(DataFormDocument, DrivenThroughTheInterface)
{
    ListDocument doc;
    IDataForm &form = doc;
    EXPECT_EQ(form.State(), dfsNotSet);
    EXPECT_FALSE(form.NewItem()) << "not set up yet";
    form.setReDraw(false);
    EXPECT_FALSE(form.ReDraw());
    EXPECT_EQ(form.State(), dfsSuspended);
    form.InsertData(textResult({ "AsordNo", "Title", "Key", "unknown" },
                        { { "A1", "甲", "P|2025|A1|1", "x" }, { "A2", "乙", "P|2025|A2|2", "y" },
                            { "A3", "丙", "P|2025|A3|3", "z" } }),
        false, 0);
    EXPECT_FALSE(form.NewItem()) << "painting suspended";
    form.setReDraw(true);
    EXPECT_TRUE(form.ReDraw());
    EXPECT_EQ(form.State(), dfsBrowse);
    EXPECT_EQ(form.ItemCount(), 3);
    EXPECT_FALSE(blnExistValueItem(udtGetRecF(doc.items, "P|2025|A1|1").Props, "unknown"));

    form.MoveFirst();
    EXPECT_EQ(form.CurIndex(), 1);
    // Three steps from position 1 over three rows: 2, 3, and 3 again, as the last row is the
    // limit.
    form.MoveNext();
    form.MoveNext();
    form.MoveNext();
    EXPECT_EQ(form.CurIndex(), 3);
    form.MovePrevious();
    EXPECT_EQ(form.CurIndex(), 2);

    EXPECT_FALSE(form.IsExistAsordNo("A2", false, "P|2025|A2|2")) << "its own row";
    EXPECT_TRUE(form.IsExistAsordNo("A2", false, "P|2025|A1|1"));
    form.SelectAll(true);
    EXPECT_EQ(form.GetSelectKeys(), (QStringList { "", "P|2025|A1|1", "P|2025|A2|2", "P|2025|A3|3" }));
    EXPECT_FALSE(form.IsExistAsordNo("A2", true, "P|2025|A1|1")) << "checked rows not looked at";

    // members the document does not support do nothing
    EXPECT_FALSE(form.ExportToFile(1, 0));
    QVector<QStringList> print;
    form.InitPrintData(print);
    EXPECT_TRUE(print.isEmpty());
    EXPECT_FALSE(form.CheckDataValid().isValid());
    EXPECT_EQ(form.ItemCount(), 3);

    EXPECT_TRUE(form.SaveAllItems(true));
    EXPECT_EQ(doc.statesSeenWhileSaving, dfsSuspended);
    EXPECT_EQ(form.State(), dfsBrowse);

    EXPECT_TRUE(form.NewItem());
    EXPECT_EQ(form.State(), dfsNewItem);
    EXPECT_EQ(form.showStatus(), 1);
    EXPECT_EQ(form.CurIndex(), 4);
    EXPECT_FALSE(form.NewItem()) << "a new item is already being entered";
    EXPECT_EQ(form.ItemCount(), 4);
    EXPECT_FALSE(form.SaveAllItems(false)) << "only from browsing";
    EXPECT_EQ(form.QueryClose(), 1) << "the unsaved new item keeps it open";
    EXPECT_EQ(doc.asked, 1);

    form.setReDraw(false);
    EXPECT_EQ(form.QueryClose(), 1);
    EXPECT_EQ(doc.asked, 1) << "answered at once while suspended";

    // Clearing happens while painting is still suspended. It removes the new item as well, so the
    // last QueryClose gets 0.
    form.ClearItems();
    EXPECT_EQ(form.State(), dfsBrowse);
    EXPECT_EQ(form.ItemCount(), 0);
    EXPECT_EQ(form.QueryClose(), 0);
}

} // namespace
