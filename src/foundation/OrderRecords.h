#pragma once
// Records the order forms keep in memory, and the operations on their arrays. Slot 0 of
// every array is never used; a free slot (InUse false) is reused by the next add before the
// array grows by one. Records are values: adding or getting copies them whole.

#include "marc/MarcRecord.h"

#include <QString>
#include <QVector>

#include <memory>

class IDataForm;

// A growable array numbered from 0 to its upper bound, slot 0 unused.
template <class T> class RecArray
{
public:
    RecArray()
        : m_slots(slotZero())
    {
    }
    int upperBound() const { return int(m_slots.size()) - 1; }
    T &operator[](int slot) { return m_slots[slot]; }
    const T &operator[](int slot) const { return m_slots[slot]; }
    // Re-dimensions to slot 0 alone.
    void clear() { m_slots = slotZero(); }
    void grow() { m_slots.append(T()); }
    // An array whose slots 1.. hold the records given, in their order.
    static RecArray of(QVector<T> records)
    {
        RecArray a;
        a.m_slots.append(std::move(records));
        return a;
    }
    // Slot i+1 moves to i for every later slot, then the last slot goes.
    void removeSlot(int slot)
    {
        m_slots.remove(slot);
        if (m_slots.isEmpty())
            m_slots.append(T());
    }

private:
    // Slot 0 alone, shared by every array made or cleared until it is written to: a year's
    // order items make and drop hundreds of thousands of arrays.
    static const QVector<T> &slotZero()
    {
        static const QVector<T> zero(1);
        return zero;
    }
    QVector<T> m_slots;
};

struct ValueItem
{
    QString Key, Value, Tag, Text;
    bool InUse = false;
};

struct FieldDef
{
    QString Caption, Key;
    RecArray<ValueItem> Values;
    bool Visible = false;
    qint32 CellType = 0, NumFormat = 0;
    bool Frozen = false;
    QString Group;
    bool Groupable = false, Printable = false;
    qint32 ColWidth = 0, BackColor = 0, ForeColor = 0;
    bool InUse = false;
};

struct OrdDistLine
{
    QString Key;
    qint16 Qty = 0;
    QString PlaceCode, Label, PlaceName;
    bool InUse = false;
};

struct OrdFundLine
{
    QString Key;
    qint16 Qty = 0;
    QString FundCode;
    double Amount = 0;
    QString FundName, Remark;
    bool InUse = false;
};

struct SubOrdLine
{
    RecArray<ValueItem> Props;
    RecArray<OrdDistLine> DistLines;
    RecArray<OrdFundLine> FundLines;
    QString Key;
    bool InUse = false;
};

struct OrdItem
{
    MarcRecord Marc;
    QString Key;
    RecArray<ValueItem> Props;
    RecArray<SubOrdLine> SubLines;
    qint32 ItemState = 0; // 0 stored, 1 new, 2 changed, 3 stored without subscribers
    bool MarcChanged = false, MarcNew = false, Temporary = false;
    // The duplicate-title check is still to run; taken from a subscription catalogue and
    // not in the order tables yet.
    bool NeedRepeatCheck = false, FromAsord = false;
    bool InUse = false;
};

struct OrdRowRef
{
    QString RefPubl, RefYear, RefAsordNo, RefMarcNo, RowKey;
    bool InUse = false;
    bool FromAsord = false;
};

struct GroupRow
{
    qint32 HeaderRow = 0, ItemRows = 0;
    QString GroupValue;
    bool InUse = false;
};

struct DataFormInfo
{
    QString Caption;
    std::shared_ptr<IDataForm> DocForm; // the one member shared rather than copied
    RecArray<FieldDef> DocFields;
    bool ShowFlag = false;
    QString Key;
    bool InUse = false;
};

// Keyed values
ValueItem udtGetValueItem(const RecArray<ValueItem> &a, const QString &key);
int lngFindValueItem(const RecArray<ValueItem> &a, const QString &key);
bool blnExistValueItem(const RecArray<ValueItem> &a, const QString &key);
ValueItem udtAddValueItem(RecArray<ValueItem> &a, const QString &text, const QString &value,
    const QString &tag, const QString &key);
ValueItem udtSetValueItem(RecArray<ValueItem> &a, const QString &text, const QString &value,
    const QString &tag, const QString &key);
// The Text of every slot, free ones included, joined by the separator.
QString lngCountValueItem(const RecArray<ValueItem> &a, const QString &separator);

// Field definitions
FieldDef udtGetFieldDef(const RecArray<FieldDef> &a, const QString &key);
int lngFindFieldDef(const RecArray<FieldDef> &a, const QString &key);
FieldDef udtAddFieldDef(RecArray<FieldDef> &a, const RecArray<ValueItem> &values, const QString &key,
    const QString &caption, qint32 cellType, qint32 numFormat, bool visible, bool frozen,
    const QString &group, bool groupable, bool printable, qint32 colWidth, qint32 backColor,
    qint32 foreColor);
void subClearFieldValues(FieldDef &f);

// Order items: deleting leaves the slot for reuse
OrdItem udtGetRecF(const RecArray<OrdItem> &a, const QString &key);
int lngFindRecF(const RecArray<OrdItem> &a, const QString &key);
OrdItem udtGetFirstRecF(const RecArray<OrdItem> &a);
int lngLastUsedRecF(const RecArray<OrdItem> &a);
OrdItem udtAddRecF(RecArray<OrdItem> &a, const OrdItem &item, const QString &key);
// Adds each item under its own Key as udtAddRecF adds one, in one pass over the array.
void subAddRecsF(RecArray<OrdItem> &a, const QVector<OrdItem> &items);
OrdItem udtSetRecF(RecArray<OrdItem> &a, const OrdItem &item, const QString &key);
void subDelRecF(RecArray<OrdItem> &a, const QString &key);
void subClearRecF(RecArray<OrdItem> &a);
int lngCountRecF(const RecArray<OrdItem> &a);
int lngCountRecF2(const RecArray<OrdItem> &a);
void subInitRecE(OrdItem &item);

// Subscriber lines, distribution places and fund lines: deleting closes the gap
int lngFindRecB(const RecArray<SubOrdLine> &a, const QString &key);
SubOrdLine udtAddRecB(RecArray<SubOrdLine> &a, const SubOrdLine &line, const QString &key);
void subDelRecB2(RecArray<SubOrdLine> &a, const QString &key);
int lngCountRecB(const RecArray<SubOrdLine> &a);
void subClearSubOrdLine(SubOrdLine &line);

int lngFindRecBByText(const RecArray<OrdDistLine> &a, const QString &key);
OrdDistLine udtAddRecB2(RecArray<OrdDistLine> &a, const QString &name, const QString &code, qint16 qty,
    const QString &label, const QString &key);
OrdDistLine udtSetRecB(RecArray<OrdDistLine> &a, const OrdDistLine &place, const QString &key);
void subDelRecB(RecArray<OrdDistLine> &a, const QString &key);

int lngFindRecC(const RecArray<OrdFundLine> &a, const QString &key);
OrdFundLine udtAddRecC(RecArray<OrdFundLine> &a, const QString &name, const QString &code, qint16 qty,
    double amount, const QString &remark, const QString &key);
OrdFundLine udtSetRecC(RecArray<OrdFundLine> &a, const OrdFundLine &line, const QString &key);
void subDelRecC(RecArray<OrdFundLine> &a, const QString &key);

// Copied rows and group headers
OrdRowRef udtAddOrdRowRef(RecArray<OrdRowRef> &a, const QString &publ, const QString &year,
    const QString &asordNo, const QString &marcNo, const QString &rowKey, bool fromAsord);
int lngFindRecD(const RecArray<GroupRow> &a, const QString &value);
int lngAddRecD(RecArray<GroupRow> &a, qint32 headerRow, qint32 itemRows, const QString &value);

// Documents of the order manager: slots are never reused
DataFormInfo udtGetRecG(const RecArray<DataFormInfo> &a, const QString &key);
int lngFindRecG(const RecArray<DataFormInfo> &a, const QString &key);
int lngAppendRecG(RecArray<DataFormInfo> &a, const DataFormInfo &doc, const QString &key);
void subDelRecG(RecArray<DataFormInfo> &a, const QString &key);
