/*
 * Checks the record arrays behind an order: items, their lines, places, funds, value lists, field
 * definitions and documents. Records are stored by copy, counted from slot 1 and found by an exact
 * key. The kinds differ on deletion: order items and documents keep the freed slot, whereas places
 * and fund lines close the gap. Most tests run a few operations on fresh arrays and compare the
 * slots, keys and counts left behind.
 */
#include "foundation/OrderRecords.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace {

// Renders an array as one key per slot, with "-" for a slot not in use, so that a freed slot can
// be told from a removed one. Slot 0 holds no counted record and is skipped.
template <class T> QStringList keysOf(const RecArray<T> &a)
{
    QStringList keys;
    for (int i = 1; i <= a.upperBound(); ++i)
        keys << (a[i].InUse ? a[i].Key : QStringLiteral("-"));
    return keys;
}

// Builds an item three levels deep: the item holds a line and the line holds a place. The place is
// added before the line is stored, since storing takes a copy and later changes to the local line
// would not reach the item.
OrdItem itemWithTitle(const QString &data)
{
    OrdItem item;
    item.Marc.Data = data;
    udtAddValueItem(item.Props, "甲", "A", "", "title");
    SubOrdLine line;
    udtAddRecB2(line.DistLines, "阅览室", "QK01", 2, "L1", "QK01");
    udtAddRecB(item.SubLines, line, "QK01");
    return item;
}

// Runs the same kind of operation on both sorts of array, because they answer deletion
// differently. Where a case has nothing to say about places, it leaves them empty.
TEST(OrderRecordArrays, SlotsReuseGrowAndCompactOnATableOfCases)
{
    // each case: operations on a fresh order-item array and on a fresh place array
    const struct
    {
        const char *what;
        std::function<void(RecArray<OrdItem> &)> items;
        QStringList itemSlots;
        std::function<void(RecArray<OrdDistLine> &)> places;
        QStringList placeSlots;
    } cases[] = {
        { "empty arrays", [](auto &) {}, {}, [](auto &) {}, {} },
        { "add to empty gives slot 1, then slot 2",
            [](auto &a) {
                udtAddRecF(a, OrdItem(), "a");
                udtAddRecF(a, OrdItem(), "b");
            },
            { "a", "b" },
            [](auto &a) {
                udtAddRecB2(a, "", "", 1, "", "a");
                udtAddRecB2(a, "", "", 1, "", "b");
            },
            { "a", "b" } },
        { "delete the middle of three, add again",
            [](auto &a) {
                // Items go from a, b, c to a, free, c, and the new d takes slot 2 instead of being
                // put at the end. Slot numbers of the other items stay valid.
                for (auto k : { "a", "b", "c" })
                    udtAddRecF(a, OrdItem(), k);
                subDelRecF(a, "b");
                udtAddRecF(a, OrdItem(), "d");
            },
            { "a", "d", "c" },
            [](auto &a) {
                for (auto k : { "a", "b", "c" })
                    udtAddRecB2(a, "", "", 1, "", k);
                // Places close up instead: c moves from slot 3 to slot 2, so an index kept from
                // before a deletion may point to another record.
                subDelRecB(a, "b");
            },
            { "a", "c" } },
        { "delete only record",
            [](auto &a) {
                udtAddRecF(a, OrdItem(), "a");
                // The slot stays behind as "-", so the upper bound is 1 though no item is in use.
                // The place array below shrinks to nothing.
                subDelRecF(a, "a");
            },
            { "-" },
            [](auto &a) {
                udtAddRecB2(a, "", "", 1, "", "a");
                subDelRecB(a, "a");
            },
            {} },
        { "keys differing in case or a trailing blank are other keys",
            [](auto &a) {
                udtAddRecF(a, OrdItem(), "a");
                subDelRecF(a, "A");
                subDelRecF(a, "a ");
            },
            { "a" },
            [](auto &a) {
                udtAddRecB2(a, "", "", 1, "", "a");
                subDelRecB(a, "A");
                subDelRecB(a, "a ");
            },
            { "a" } },
        { "the first in-use record of a repeated key goes",
            [](auto &a) {
                for (auto k : { "x", "y", "x" })
                    udtAddRecF(a, OrdItem(), k);
                // Only the first match goes, leaving the second x in slot 3. A key that is not
                // found changes nothing.
                subDelRecF(a, "x");
                subDelRecF(a, "nobody");
            },
            { "-", "y", "x" },
            [](auto &a) {
                for (auto k : { "x", "y", "x" })
                    udtAddRecB2(a, "", "", 1, "", k);
                subDelRecB(a, "x");
            },
            { "y", "x" } },
        { "clearing items frees every slot and adds reuse them from 1",
            [](auto &a) {
                for (auto k : { "a", "b", "c" })
                    udtAddRecF(a, OrdItem(), k);
                // Clearing marks the slots free without shrinking the array, so e lands in slot 1
                // and two free slots remain behind it.
                subClearRecF(a);
                udtAddRecF(a, OrdItem(), "e");
            },
            { "e", "-", "-" },
            [](auto &a) {
                udtAddRecB2(a, "", "", 1, "", "a");
                OrdDistLine p;
                p.Qty = 3;
                // No place has the key "z", so setting adds one, filed under the key passed in the
                // call.
                udtSetRecB(a, p, "z");
            },
            { "a", "z" } },
        { "many added at once take the free slots in order, then new ones",
            [](auto &a) {
                for (auto k : { "a", "b", "c", "d" })
                    udtAddRecF(a, OrdItem(), k);
                subDelRecF(a, "b");
                // Slots 2 and 4 are now free. Of the three records added below, x takes slot 2, y
                // slot 4, and z a new slot 5.
                subDelRecF(a, "d");
                QVector<OrdItem> more(3);
                // The keys are put into the records themselves, as subAddRecsF takes no key
                // argument.
                for (int i = 0; i < 3; ++i)
                    more[i].Key = QStringList { "x", "y", "z" }[i];
                subAddRecsF(a, more);
                // An empty list is accepted and adds nothing.
                subAddRecsF(a, {});
            },
            { "a", "x", "c", "y", "z" }, [](auto &) {}, {} },
        { "set replaces an existing item in place or adds",
            [](auto &a) {
                udtAddRecF(a, OrdItem(), "a");
                udtAddRecF(a, OrdItem(), "b");
                OrdItem n;
                n.Key = "a";
                n.InUse = true;
                n.ItemState = 2;
                // The key exists, so the record is replaced in slot 1 and the order stays a, b.
                // The next call finds no "c" and adds it at the end.
                udtSetRecF(a, n, "a");
                udtSetRecF(a, OrdItem(), "c");
            },
            { "a", "b", "c" }, [](auto &) {}, {} },
    };
    for (const auto &c : cases) {
        RecArray<OrdItem> items;
        c.items(items);
        EXPECT_EQ(keysOf(items), c.itemSlots) << c.what;
        // In-use records are all slots less the free ones: "a", "-", "c" would count as 2.
        EXPECT_EQ(lngCountRecF(items), int(c.itemSlots.size() - c.itemSlots.count("-"))) << c.what;
        // Both counting functions must agree for every case.
        EXPECT_EQ(lngCountRecF2(items), lngCountRecF(items)) << c.what;
        RecArray<OrdDistLine> places;
        c.places(places);
        EXPECT_EQ(keysOf(places), c.placeSlots) << c.what;
    }
}

// A stored record shares nothing with its source or with copies fetched later, down to the places
// inside its lines. To change a stored record it must be set again; editing a fetched copy has no
// effect on the array.
TEST(OrderRecordArrays, CopiesAreWholeAndIndependent)
{
    RecArray<OrdItem> items;
    OrdItem source = itemWithTitle("record text");
    // Adding fills in Key and InUse and returns the record as stored.
    const OrdItem stored = udtAddRecF(items, source, "k1");
    EXPECT_EQ(stored.Key, "k1");
    EXPECT_TRUE(stored.InUse);
    // changing the source or a fetched copy leaves the stored record alone
    source.Marc.Data = "changed";
    // Changes a value two arrays deep, where a shallow copy would let the change through to the
    // stored record.
    source.SubLines[1].DistLines[1].Qty = 9;
    OrdItem got = udtGetRecF(items, "k1");
    EXPECT_EQ(got.Marc.Data, "record text");
    EXPECT_EQ(got.SubLines[1].DistLines[1].Qty, 2);
    got.Props[1].Value = "B";
    udtAddRecB(got.SubLines, SubOrdLine(), "QK02");
    EXPECT_EQ(udtGetRecF(items, "k1").Props[1].Value, "A");
    EXPECT_EQ(lngCountRecB(udtGetRecF(items, "k1").SubLines), 1);
    // nothing found: an empty record
    const OrdItem none = udtGetRecF(items, "K1");
    EXPECT_FALSE(none.InUse);
    EXPECT_TRUE(none.Key.isEmpty());
    EXPECT_EQ(none.Props.upperBound(), 0);

    // Empties the arrays of a whole item, here the fetched copy, which had a property and two
    // lines.
    subInitRecE(got);
    EXPECT_EQ(got.Props.upperBound(), 0);
    EXPECT_EQ(got.SubLines.upperBound(), 0);
    SubOrdLine line = udtGetRecF(items, "k1").SubLines[1];
    // Clears the places as well as the key and the in-use mark.
    subClearSubOrdLine(line);
    EXPECT_EQ(line.DistLines.upperBound(), 0);
    EXPECT_TRUE(line.Key.isEmpty());
    EXPECT_FALSE(line.InUse);
}

// New and cleared arrays start alike and stay apart: what one of them takes, in any slot,
// slot 0 included, no other array holds.
TEST(OrderRecordArrays, NewAndClearedArraysShareNothingTheyTake)
{
    RecArray<ValueItem> a, b;
    // Slot 0 can be written even in an empty array. If new arrays shared a common empty state,
    // this text would turn up in b and in every array made later.
    a[0].Key = "zero";
    EXPECT_TRUE(b[0].Key.isEmpty());
    EXPECT_TRUE(RecArray<ValueItem>()[0].Key.isEmpty());
    udtAddValueItem(b, "x", "x", {}, "K");
    // Neither the write to slot 0 nor the record added to b counts as a record of a.
    EXPECT_EQ(a.upperBound(), 0);
    EXPECT_EQ(RecArray<ValueItem>().upperBound(), 0);
    b.clear();
    EXPECT_EQ(b.upperBound(), 0);
    // Writes to b after it was cleared, then clears a: the text must stay in b and not show up in
    // a, so clearing does not tie the two together either.
    b[0].Key = "again";
    a.clear();
    EXPECT_TRUE(a[0].Key.isEmpty());
    EXPECT_EQ(b[0].Key, "again");
    // inside records made whole: a line's arrays are its own
    SubOrdLine one, two;
    udtAddRecC(one.FundLines, "中央经费", "F1", 1, 120, {}, "F1");
    // Checks an existing line and then a newly made one, so neither shares the fund line taken by
    // the first.
    EXPECT_EQ(two.FundLines.upperBound(), 0);
    EXPECT_EQ(SubOrdLine().FundLines.upperBound(), 0);
    EXPECT_EQ(one.FundLines.upperBound(), 1);
}

TEST(OrderRecordArrays, FirstUsedItem)
{
    RecArray<OrdItem> items;
    EXPECT_EQ(lngLastUsedRecF(items), 0);
    udtAddRecF(items, OrdItem(), "a");
    udtAddRecF(items, OrdItem(), "b");
    subDelRecF(items, "a");
    // With slot 1 freed, b in slot 2 is the only item in use, so its index comes back. When no
    // item is in use the result is 0, and the matching fetch gives an empty record.
    EXPECT_EQ(lngLastUsedRecF(items), 2);
    EXPECT_EQ(udtGetFirstRecF(items).Key, "b");
    subDelRecF(items, "b");
    EXPECT_EQ(lngLastUsedRecF(items), 0);
    EXPECT_FALSE(udtGetFirstRecF(items).InUse);
}

// Values are joined in slot order, while finding goes by the exact key. Setting an existing key
// changes that slot, and setting a new key adds one at the end.
TEST(OrderRecordArrays, ValueListsAndFieldDefinitions)
{
    RecArray<ValueItem> values;
    // Despite its name this returns the joined texts, not a number, so an empty list gives an
    // empty string.
    EXPECT_EQ(lngCountValueItem(values, ","), "");
    udtAddValueItem(values, "A", "1", "", "");
    udtAddValueItem(values, "B", "2", "", "k");
    udtAddValueItem(values, "C", "3", "", "");
    EXPECT_EQ(lngCountValueItem(values, ","), "A,B,C");
    EXPECT_EQ(lngFindValueItem(values, "k"), 2);
    EXPECT_FALSE(blnExistValueItem(values, "K"));
    udtSetValueItem(values, "B2", "22", "", "k");
    // Still 3: the entry with key "k" was overwritten in slot 2.
    EXPECT_EQ(values.upperBound(), 3);
    EXPECT_EQ(udtGetValueItem(values, "k").Value, "22");
    udtSetValueItem(values, "D", "4", "", "new");
    EXPECT_EQ(lngFindValueItem(values, "new"), 4);
    values[2].InUse = false; // a free slot still counts its text
    EXPECT_EQ(lngCountValueItem(values, "\t"), "A\tB2\tC\tD");

    RecArray<FieldDef> fields;
    // The field definition takes its own copy of the value list, so clearing the list afterwards
    // leaves its four values in place.
    const FieldDef f = udtAddFieldDef(
        fields, values, "peri_type", "状态", 8, 1, true, false, "Base", true, true, 0, -1, -1);
    EXPECT_EQ(f.Values.upperBound(), 4);
    EXPECT_EQ(f.Key, "peri_type");
    EXPECT_TRUE(f.InUse);
    values.clear();
    EXPECT_EQ(udtGetFieldDef(fields, "peri_type").Values.upperBound(), 4);
    const FieldDef none = udtGetFieldDef(fields, "PERI_TYPE");
    EXPECT_FALSE(none.InUse);
    EXPECT_TRUE(none.Caption.isEmpty());
    EXPECT_TRUE(none.Key.isEmpty());
    // Clearing works on the given definition only, so a copy is used here.
    FieldDef copy = f;
    subClearFieldValues(copy);
    EXPECT_EQ(copy.Values.upperBound(), 0);
}

TEST(OrderRecordArrays, FundLinesRowRefsGroupsAndDocuments)
{
    RecArray<OrdFundLine> funds;
    udtAddRecC(funds, "财政", "01", 1, 12.5, "", "01");
    udtAddRecC(funds, "自筹", "02", 2, 7, "r", "02");
    EXPECT_EQ(lngFindRecC(funds, "02"), 2);
    subDelRecC(funds, "01");
    // Deleting the first fund line moves the second into slot 1, as with places.
    EXPECT_EQ(funds.upperBound(), 1);
    EXPECT_EQ(funds[1].FundName, "自筹");
    EXPECT_DOUBLE_EQ(funds[1].Amount, 7);

    RecArray<OrdRowRef> refs;
    const OrdRowRef r
        = udtAddOrdRowRef(refs, "P1", "2025", "0001", "0000000001", "P1|2025|0001|0000000001", true);
    EXPECT_TRUE(r.InUse);
    EXPECT_TRUE(r.FromAsord);
    refs.clear();
    EXPECT_EQ(refs.upperBound(), 0);

    RecArray<GroupRow> groups;
    // Returns the slot of the new row, so the caller can go on with the index; a find that fails
    // gives 0.
    EXPECT_EQ(lngAddRecD(groups, 1, 3, "月刊"), 1);
    EXPECT_EQ(lngAddRecD(groups, 5, 2, "季刊"), 2);
    EXPECT_EQ(lngFindRecD(groups, "季刊"), 2);
    EXPECT_EQ(lngFindRecD(groups, "周刊"), 0);

    // open, close and reopen a document: the first slot stays free
    RecArray<DataFormInfo> docs;
    DataFormInfo doc;
    doc.Caption = "订购明细";
    EXPECT_EQ(lngAppendRecG(docs, doc, "OrderMain"), 1);
    subDelRecG(docs, "OrderMain");
    EXPECT_EQ(lngFindRecG(docs, "OrderMain"), 0);
    // Appending does not reuse the freed slot 1, unlike adding an order item, so the reopened
    // document gets 2 and the lookup by key leads to it.
    EXPECT_EQ(lngAppendRecG(docs, doc, "OrderMain"), 2);
    EXPECT_FALSE(docs[1].InUse);
    EXPECT_EQ(udtGetRecG(docs, "OrderMain").Caption, "订购明细");
}

} // namespace
