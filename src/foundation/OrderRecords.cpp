/*
 * Keeps arrays of records as tables of slots numbered from 1, with 0 meaning "not found". A slot
 * counts only while its InUse flag is set; lookups scan upwards and take the first match, and most
 * additions fill the lowest free slot before the array grows. Deleting either removes the slot,
 * for order, distribution and fund lines, or only clears the flag, for order items and data forms,
 * so that other slots keep their numbers. Records are handed back as copies, so changing one does
 * not change the array.
 */
#include "foundation/OrderRecords.h"

#include <functional>

namespace {

template <class T, class Match> int findSlot(const RecArray<T> &a, Match match)
{
    // Testing InUse first keeps a deleted record, whose old key is still in its slot, from being
    // found.
    for (int i = 1; i <= a.upperBound(); ++i)
        if (a[i].InUse && match(a[i]))
            return i;
    return 0;
}

template <class T> int findKey(const RecArray<T> &a, const QString &key)
{
    return findSlot(a, [&](const T &r) { return r.Key == key; });
}

template <class T> T copyAt(const RecArray<T> &a, int slot)
{
    // A miss gives a default record; where the difference matters, ask for the slot number
    // instead.
    return slot > 0 ? a[slot] : T();
}

template <class T> int freeSlot(RecArray<T> &a)
{
    const RecArray<T> &held = a;
    for (int i = 1; i <= held.upperBound(); ++i)
        if (!held[i].InUse)
            return i;
    // With slots 1 to 3 in use the new record gets slot 4; had slot 2 been freed, the loop above
    // would have returned 2.
    a.grow();
    return a.upperBound();
}

// Writes the record into the first free slot, then its key, then marks it in use.
template <class T> T addKeyed(RecArray<T> &a, const T &record, const QString &key)
{
    // The key is not looked up first. A second record under the same key is accepted, and lookups
    // go on returning the one in the lower slot.
    T &slot = a[freeSlot(a)];
    slot = record;
    // Key and flag are set after the copy, which would otherwise overwrite them with the record's
    // own.
    slot.Key = key;
    slot.InUse = true;
    return slot;
}

// The same for a record made for it, which moves in.
template <class T> T addKeyed(RecArray<T> &a, T &&record, const QString &key)
{
    // Only temporaries arrive here: for a named record T cannot be deduced alike from both
    // arguments, so the copying overload is chosen.
    T &slot = a[freeSlot(a)];
    slot = std::move(record);
    slot.Key = key;
    slot.InUse = true;
    return slot;
}

template <class T> int countInUse(const RecArray<T> &a)
{
    int n = 0;
    for (int i = 1; i <= a.upperBound(); ++i)
        n += a[i].InUse ? 1 : 0;
    return n;
}

template <class T> void deleteCompacting(RecArray<T> &a, const QString &key)
{
    const int slot = findKey(a, key);
    // The slot itself goes, so slot numbers obtained earlier must be looked up again.
    if (slot > 0)
        a.removeSlot(slot);
}

template <class T> void deleteKeepingSlot(RecArray<T> &a, const QString &key)
{
    const int slot = findKey(a, key);
    // The contents stay in place, but lookups and counts pass over them and the next addition may
    // take the slot.
    if (slot > 0)
        a[slot].InUse = false;
}

} // namespace

ValueItem udtGetValueItem(const RecArray<ValueItem> &a, const QString &key)
{
    return copyAt(a, findKey(a, key));
}
int lngFindValueItem(const RecArray<ValueItem> &a, const QString &key)
{
    return findKey(a, key);
}
bool blnExistValueItem(const RecArray<ValueItem> &a, const QString &key)
{
    return findKey(a, key) > 0;
}

ValueItem udtAddValueItem(
    RecArray<ValueItem> &a, const QString &text, const QString &value, const QString &tag, const QString &key)
{
    // The braces follow the order of the struct's members, not that of the parameters; swapping
    // two texts here would still compile.
    return addKeyed(a, ValueItem { key, value, tag, text, true }, key);
}

ValueItem udtSetValueItem(
    RecArray<ValueItem> &a, const QString &text, const QString &value, const QString &tag, const QString &key)
{
    // An existing item is replaced in its own slot, and an unknown key is added.
    const int slot = findKey(a, key);
    if (slot == 0)
        return udtAddValueItem(a, text, value, tag, key);
    a[slot] = ValueItem { key, value, tag, text, true };
    return a[slot];
}

QString lngCountValueItem(const RecArray<ValueItem> &a, const QString &separator)
{
    QStringList texts;
    // The result is the joined texts, not a number. Each slot up to the upper bound contributes,
    // without a look at InUse.
    for (int i = 1; i <= a.upperBound(); ++i)
        texts << a[i].Text;
    return texts.join(separator);
}

FieldDef udtGetFieldDef(const RecArray<FieldDef> &a, const QString &key)
{
    return copyAt(a, findKey(a, key));
}
int lngFindFieldDef(const RecArray<FieldDef> &a, const QString &key)
{
    return findKey(a, key);
}

FieldDef udtAddFieldDef(RecArray<FieldDef> &a, const RecArray<ValueItem> &values, const QString &key,
    const QString &caption, qint32 cellType, qint32 numFormat, bool visible, bool frozen,
    const QString &group, bool groupable, bool printable, qint32 colWidth, qint32 backColor, qint32 foreColor)
{
    // Set member by member, so the many flags and numbers of like type cannot slip into each
    // other's place.
    FieldDef f;
    f.Values = values;
    f.Caption = caption;
    f.CellType = cellType;
    f.NumFormat = numFormat;
    f.Visible = visible;
    f.Frozen = frozen;
    f.Group = group;
    f.Groupable = groupable;
    f.Printable = printable;
    f.ColWidth = colWidth;
    f.BackColor = backColor;
    f.ForeColor = foreColor;
    return addKeyed(a, f, key);
}

void subClearFieldValues(FieldDef &f)
{
    // Only the value list is emptied; caption, colours and the other settings stay.
    f.Values.clear();
}

OrdItem udtGetRecF(const RecArray<OrdItem> &a, const QString &key)
{
    return copyAt(a, findKey(a, key));
}
int lngFindRecF(const RecArray<OrdItem> &a, const QString &key)
{
    return findKey(a, key);
}
OrdItem udtGetFirstRecF(const RecArray<OrdItem> &a)
{
    return copyAt(a, lngLastUsedRecF(a));
}
int lngLastUsedRecF(const RecArray<OrdItem> &a)
{
    // The match accepts every record, so this gives the lowest slot in use, or 0 when there is
    // none: with only slots 3 and 5 in use it gives 3.
    return findSlot(a, [](const OrdItem &) { return true; });
}
OrdItem udtAddRecF(RecArray<OrdItem> &a, const OrdItem &item, const QString &key)
{
    return addKeyed(a, item, key);
}

void subAddRecsF(RecArray<OrdItem> &a, const QVector<OrdItem> &items)
{
    // the free slots are taken in order, as one add after another takes them
    int slot = 1;
    for (const OrdItem &item : items) {
        // The slot only moves forward, so one pass serves all items. With slots 1 and 3 of three
        // in use, three items go to slots 2, 4 and 5.
        while (slot <= a.upperBound() && a[slot].InUse)
            ++slot;
        if (slot > a.upperBound())
            a.grow();
        a[slot] = item;
        // Set after the copy, whose own flag may be off. The key stays the one the item brought
        // along.
        a[slot].InUse = true;
        ++slot;
    }
}

OrdItem udtSetRecF(RecArray<OrdItem> &a, const OrdItem &item, const QString &key)
{
    // When the key is found, the record is afterwards known by the key it carries itself; when it
    // is not, it is added under the key given here.
    const int slot = findKey(a, key);
    if (slot == 0)
        return udtAddRecF(a, item, key);
    a[slot] = item; // the given record whole, its own key and in-use flag included
    return a[slot];
}

void subDelRecF(RecArray<OrdItem> &a, const QString &key)
{
    deleteKeepingSlot(a, key);
}
void subClearRecF(RecArray<OrdItem> &a)
{
    // The array keeps its size and contents; later additions fill it again from slot 1.
    for (int i = 1; i <= a.upperBound(); ++i)
        a[i].InUse = false;
}
int lngCountRecF(const RecArray<OrdItem> &a)
{
    return countInUse(a);
}
int lngCountRecF2(const RecArray<OrdItem> &a)
{
    return countInUse(a);
}
void subInitRecE(OrdItem &item)
{
    // Empties the two nested lists and leaves the item's other members as they are.
    item.Props.clear();
    item.SubLines.clear();
}

int lngFindRecB(const RecArray<SubOrdLine> &a, const QString &key)
{
    return findKey(a, key);
}
SubOrdLine udtAddRecB(RecArray<SubOrdLine> &a, const SubOrdLine &line, const QString &key)
{
    return addKeyed(a, line, key);
}
void subDelRecB2(RecArray<SubOrdLine> &a, const QString &key)
{
    deleteCompacting(a, key);
}
int lngCountRecB(const RecArray<SubOrdLine> &a)
{
    return countInUse(a);
}
void subClearSubOrdLine(SubOrdLine &line)
{
    // Resets everything, the key and the in-use flag included.
    line = SubOrdLine();
}

int lngFindRecBByText(const RecArray<OrdDistLine> &a, const QString &key)
{
    return findKey(a, key);
}
OrdDistLine udtAddRecB2(RecArray<OrdDistLine> &a, const QString &name, const QString &code, qint16 qty,
    const QString &label, const QString &key)
{
    return addKeyed(a, OrdDistLine { key, qty, code, label, name, true }, key);
}
OrdDistLine udtSetRecB(RecArray<OrdDistLine> &a, const OrdDistLine &place, const QString &key)
{
    // Adds without looking for the key, so a caller replacing a place has to delete the old one
    // first.
    return addKeyed(a, place, key);
}
void subDelRecB(RecArray<OrdDistLine> &a, const QString &key)
{
    deleteCompacting(a, key);
}

int lngFindRecC(const RecArray<OrdFundLine> &a, const QString &key)
{
    return findKey(a, key);
}
OrdFundLine udtAddRecC(RecArray<OrdFundLine> &a, const QString &name, const QString &code, qint16 qty,
    double amount, const QString &remark, const QString &key)
{
    return addKeyed(a, OrdFundLine { key, qty, code, amount, name, remark, true }, key);
}
OrdFundLine udtSetRecC(RecArray<OrdFundLine> &a, const OrdFundLine &line, const QString &key)
{
    // Adds a further line here too, even when the key is already held.
    return addKeyed(a, line, key);
}
void subDelRecC(RecArray<OrdFundLine> &a, const QString &key)
{
    deleteCompacting(a, key);
}

OrdRowRef udtAddOrdRowRef(RecArray<OrdRowRef> &a, const QString &publ, const QString &year,
    const QString &asordNo, const QString &marcNo, const QString &rowKey, bool fromAsord)
{
    // This record is not added under a key, so it is written straight into the free slot with its
    // flag set in the braces.
    const int slot = freeSlot(a);
    a[slot] = OrdRowRef { publ, year, asordNo, marcNo, rowKey, true, fromAsord };
    return a[slot];
}

int lngFindRecD(const RecArray<GroupRow> &a, const QString &value)
{
    // Groups are told apart by their value, compared exactly.
    return findSlot(a, [&](const GroupRow &g) { return g.GroupValue == value; });
}
int lngAddRecD(RecArray<GroupRow> &a, qint32 headerRow, qint32 itemRows, const QString &value)
{
    const int slot = freeSlot(a);
    a[slot] = GroupRow { headerRow, itemRows, value, true };
    return slot;
}

DataFormInfo udtGetRecG(const RecArray<DataFormInfo> &a, const QString &key)
{
    return copyAt(a, findKey(a, key));
}
int lngFindRecG(const RecArray<DataFormInfo> &a, const QString &key)
{
    return findKey(a, key);
}
int lngAppendRecG(RecArray<DataFormInfo> &a, const DataFormInfo &doc, const QString &key)
{
    // Grows even when free slots exist, so a new form gets the highest slot number and does not
    // take over the number of a deleted one.
    a.grow();
    const int slot = a.upperBound();
    a[slot] = doc;
    a[slot].Key = key;
    a[slot].InUse = true;
    return slot;
}
void subDelRecG(RecArray<DataFormInfo> &a, const QString &key)
{
    // Keeping the slot leaves the numbers of the remaining forms valid.
    deleteKeepingSlot(a, key);
}
