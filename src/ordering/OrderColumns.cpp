/*
 * Turns constant tables of column descriptions into the FieldDef tables that the order workspace's
 * grids and panes are laid out from. Each builder empties the caller's array, walks one or two
 * spec tables from top to bottom and passes the rows to udtAddFieldDef, so the row order here
 * becomes the grid's column order. Value lists are read from the global code tables at that
 * moment, so those must be loaded before a builder runs; subTakeLocationValues can refresh the
 * location lists later without a rebuild. lngGridFieldCount relies on the grid entries standing
 * ahead of the pane entries.
 */
#include "ordering/OrderColumns.h"

#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"

namespace {

// Arg leaves the decision to the caller's flag, which shownBy receives when the table is built;
// Yes and No ignore that flag.
enum class Shown { Yes, No, Arg };
// Where a column's value list comes from.
enum class List {
    None,
    Publishers,
    Countries,
    Languages,
    GetModes,
    Carriers,
    Currencies,
    Freqs,
    Locations,
    TitleStates,
    NewRenewal,
    CheckIn
};

// One row of the order list's table. The rows are positional initialisers, so a member added or
// moved here has to be added or moved in every row of kOrderColumns. The two flags share a type
// and stand side by side, so swapping them would still compile.
struct ColSpec
{
    // Key and group must stay plain ASCII because buildOrderTable reads them with fromLatin1. The
    // caption goes through fromUtf8, so it can hold Chinese text.
    const char *key;
    const char *caption;
    const char *group;
    Shown shown;
    qint32 cellType, numFormat;
    List list;
    bool groupable, printable;
    qint32 width;
};

// From NewPic to Key the rows follow the select list of LIB_OrdItemColumns, 18 query columns for
// entries 2 to 19; EditFlag in front has no query column. Insert or move a row in both places
// together. The fixed column numbers depend on the positions too: Pub is entry 3 and so grid
// column 4, which is kOrdColPub, and Status is entry 7 in column 8, which is kOrdColStatus.
const ColSpec kOrderColumns[] = {
    { "EditFlag", "", "Top", Shown::Yes, 9, 1, List::None, false, false, 2 },
    { "NewPic", "", "Base", Shown::Yes, 9, 1, List::None, false, false, 3 },
    { "Pub", "发行商", "Base", Shown::Arg, 1, 1, List::Publishers, true, true, 20 },
    { "OrdYear", "年度批次", "Base", Shown::Arg, 1, 1, List::None, true, true, 0 },
    { "AsordNo", "征订号", "Base", Shown::Yes, 1, 1, List::None, false, true, 0 },
    { "PeriType", "订购状态", "Base", Shown::Yes, 1, 1, List::TitleStates, true, true, 0 },
    { "Status", "签收状态", "Base", Shown::Yes, 1, 1, List::None, false, true, 0 },
    { "Title", "刊名", "Base", Shown::Yes, 1, 1, List::None, false, true, 15 },
    { "ISSN", "ISSN", "Base", Shown::Yes, 1, 1, List::None, false, true, 0 },
    { "Publish", "出版社", "Base", Shown::Yes, 1, 1, List::None, false, true, 0 },
    { "PubYear", "出版年", "Base", Shown::Yes, 1, 1, List::None, false, true, 0 },
    { "Country", "国别", "Base", Shown::Yes, 1, 1, List::Countries, false, true, 0 },
    { "Language", "语种", "Base", Shown::Yes, 1, 1, List::Languages, false, true, 0 },
    { "EndFlag", "完成", "Base", Shown::Yes, 1, 1, List::None, true, false, 5 },
    { "Valid", "", "Base", Shown::Yes, 1, 1, List::None, false, false, 2 },
    { "MarcNo", "", "Base", Shown::No, 1, 1, List::None, false, false, 0 },
    { "NewFlag", "新续订刊", "Base", Shown::No, 1, 1, List::NewRenewal, true, true, 0 },
    { "FAsordNo", "规范征订号", "Base", Shown::No, 1, 1, List::None, false, false, 0 },
    { "Key", "", "Base", Shown::No, 1, 1, List::None, false, false, 0 },
    { "GetMode", "获得方式", "Info", Shown::Yes, 8, 1, List::GetModes, false, false, 0 },
    { "Carrier", "载体类型", "Info", Shown::Yes, 8, 1, List::Carriers, false, false, 0 },
    { "MoneyType", "币种", "Info", Shown::Yes, 8, 1, List::Currencies, false, false, 0 },
    { "PublFreq", "出版频率", "Info", Shown::Yes, 8, 1, List::Freqs, false, false, 0 },
    { "SumCount", "订购总数", "Info", Shown::Yes, 1, 1, List::None, false, false, 0 },
    { "KindNo", "类号", "Info", Shown::Yes, 1, 1, List::None, false, false, 0 },
    { "Price", "单价", "Info", Shown::Yes, 13, 3, List::None, false, false, 0 },
    { "TotalPrice", "年价", "Info", Shown::Yes, 13, 3, List::None, false, false, 0 },
    { "ForePrice", "外币单价", "Info", Shown::Yes, 13, 3, List::None, false, false, 0 },
    { "ForeTotalPrice", "外币年价", "Info", Shown::Yes, 13, 3, List::None, false, false, 0 },
    { "Remark", "说明", "Info", Shown::Yes, 1, 1, List::None, false, false, 0 },
    { "Location", "订户", "SubInfo", Shown::Yes, 1, 1, List::Locations, false, false, 20 },
    { "ChkFlag", "签收性质", "SubInfo", Shown::Yes, 1, 1, List::CheckIn, false, false, 0 },
    { "Count", "复本数", "SubInfo", Shown::Yes, 13, 2, List::None, false, false, 0 },
    { "DistLoca", "分配地", "SubInfo", Shown::Yes, 1, 1, List::Locations, false, false, 20 },
    { "DistQty", "分配复本数", "SubInfo", Shown::Yes, 13, 2, List::None, false, false, 0 },
    { "Label", "排架号", "SubInfo", Shown::Yes, 1, 1, List::None, false, false, 0 },
    { "Region", "订购区间", "SubInfo", Shown::Yes, 1, 1, List::None, false, false, 0 },
    { "OrdRemark", "订户说明", "SubInfo", Shown::Yes, 1, 1, List::None, false, false, 20 },
};

// Comparison columns: all "Base", text, no value list; side tells the catalogue side.
struct CompSpec
{
    const char *key;
    const char *caption;
    bool shown, groupable, printable;
    qint32 width;
    // True for a column with the catalogue's value; addComp then passes kOrdAsordSideColor where
    // the other columns get -1.
    bool asordSide;
};

// Both comparison layouts start with these seven rows. With the six of kPriceTail the price layout
// has 13 entries, and with the four of kFreqTail the frequency layout has 11. Key is not listed
// here because it has to come last, after the tail's own columns.
const CompSpec kCompHead[] = {
    { "AsdYear", "发行年月", false, false, true, 0, false },
    { "OrdAsordNo", "订购号", true, false, true, 0, false },
    { "AsordNo", "征订号", true, false, true, 0, true },
    { "OrdTitle", "订购刊名", true, false, true, 15, false },
    { "Title", "征订刊名", true, false, true, 15, true },
    { "OrdISBN", "订购ISBN", true, false, true, 0, false },
    { "ISBN", "征订ISBN", true, false, true, 0, true },
};
// PriceComp is the one groupable row of the price layout, and it is neither shown nor printed.
// FreqComp has the same settings in the frequency layout.
const CompSpec kPriceTail[] = {
    { "OrderPrice", "订购单价", true, false, true, 0, false },
    { "AsordPrice", "征订单价", true, false, true, 0, true },
    { "OrderSumPrice", "订购总价", true, false, true, 0, false },
    { "AsordSumPrice", "征订总价", true, false, true, 0, true },
    { "PriceComp", "", false, true, false, 0, false },
    { "Key", "", false, false, false, 0, false },
};
const CompSpec kFreqTail[] = {
    { "OrderFreq", "订购频率", true, false, true, 0, false },
    { "AsordFreq", "征订频率", true, false, true, 0, true },
    { "FreqComp", "", false, true, false, 0, false },
    { "Key", "", false, false, false, 0, false },
};

// The member order differs from ColSpec, with the group after the formats, so a row cannot be
// copied over from kOrderColumns unchanged. There is no value list or width either:
// subInitAsordColumns passes an empty list and 0.
struct AsordSpec
{
    const char *key;
    const char *caption;
    Shown shown;
    qint32 cellType, numFormat;
    const char *group;
    bool groupable, printable;
};

// The first eleven rows, Pub to Key, match the eleven columns of LIB_AsordItemColumns one for one,
// so change both together. The rows from Carrier on have an empty group, which makes
// lngGridFieldCount stop after Key and return 11.
const AsordSpec kAsordColumns[] = {
    { "Pub", "发行商", Shown::Arg, 1, 1, "Base", false, true },
    { "OrdYear", "年度批次", Shown::Arg, 1, 1, "Base", false, true },
    { "AsordNo", "征订号", Shown::Yes, 1, 1, "Base", false, true },
    { "Title", "刊名", Shown::Yes, 1, 1, "Base", false, true },
    { "ISSN", "ISSN", Shown::Yes, 1, 1, "Base", false, true },
    { "Publish", "出版社", Shown::Yes, 1, 1, "Base", false, true },
    { "PubYear", "出版年", Shown::Yes, 1, 1, "Base", false, true },
    { "Country", "国别", Shown::Yes, 1, 1, "Base", false, true },
    { "Language", "语种", Shown::Yes, 1, 1, "Base", false, true },
    { "MarcNo", "", Shown::No, 1, 1, "Base", false, false },
    { "Key", "", Shown::No, 1, 1, "Base", false, false },
    { "Carrier", "载体类型", Shown::Yes, 1, 1, "", true, false },
    { "PublFreq", "出版频率", Shown::Yes, 1, 1, "", true, false },
    { "MoneyType", "币种", Shown::Yes, 1, 1, "", true, false },
    { "KindNo", "类号", Shown::Yes, 1, 1, "", true, false },
    { "Price", "单价", Shown::Yes, 13, 3, "", true, false },
    { "TotalPrice", "年价", Shown::Yes, 13, 3, "", true, false },
    { "ForePrice", "外币单价", Shown::Yes, 13, 3, "", true, false },
    { "ForeTotalPrice", "外币年价", Shown::Yes, 13, 3, "", true, false },
    { "Remark", "说明", Shown::Yes, 1, 1, "", true, false },
};

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// Entries are written value first and text second, the reverse of the order in which
// udtAddValueItem takes them.
void addFixed(RecArray<ValueItem> &list, std::initializer_list<std::pair<const char *, const char *>> entries)
{
    for (const auto &[value, text] : entries)
        udtAddValueItem(list, u8(text), u8(value), QString(), QString());
}

// One entry per row: the code in the first column, the name in the second.
void addCodeRows(RecArray<ValueItem> &list, const DbResult &table)
{
    // With fewer than two columns there is no name column to read, so the list stays empty.
    if (table.colCount < 2)
        return;
    for (int r = 0; r < table.rowCount; ++r)
        udtAddValueItem(list, table.text(1, r), table.text(0, r), QString(), QString());
}

// Builds a fresh list on each call from what the code tables hold then. A list already stored in a
// FieldDef therefore does not follow later changes to its table.
RecArray<ValueItem> valuesOf(List list)
{
    RecArray<ValueItem> v;
    switch (list) {
    case List::None:
        break;
    case List::Publishers:
        addCodeRows(v, g_varPublisher);
        break;
    case List::Countries:
        addCodeRows(v, g_varCountry);
        break;
    case List::Languages:
        addCodeRows(v, g_varLanguage);
        break;
    case List::GetModes:
        addCodeRows(v, g_varGetMode);
        break;
    case List::Carriers:
        addCodeRows(v, g_varCarrier);
        break;
    case List::Currencies:
        addCodeRows(v, g_varMoneyType);
        break;
    case List::Freqs:
        addCodeRows(v, g_varPublFreq);
        break;
    case List::Locations:
        addCodeRows(v, g_varLocations);
        break;
    case List::TitleStates:
        addFixed(v, { { "0", "正常刊" }, { "1", "改名刊" }, { "2", "停刊" }, { "3", "停订刊" } });
        break;
    case List::NewRenewal:
        addFixed(v, { { "0", "新订刊" }, { "1", "续订刊" } });
        break;
    // The value "1" stands for check-in in strSubLineProblems as well, so the two have to agree.
    case List::CheckIn:
        addFixed(v, { { "1", "签收" }, { "0", "不签收" } });
        break;
    }
    return v;
}

// With arg false, Yes is still shown while Arg and No are hidden; with arg true, only No stays
// hidden.
bool shownBy(Shown s, bool arg)
{
    return s == Shown::Yes || (s == Shown::Arg && arg);
}

// The order list's table with the difference layout's changes when diff is set.
void buildOrderTable(RecArray<FieldDef> &fields, bool showPublisher, bool diff)
{
    fields.clear();
    for (const ColSpec &c : kOrderColumns) {
        const QString key = QString::fromLatin1(c.key);
        QString group = QString::fromLatin1(c.group);
        bool shown = shownBy(c.shown, showPublisher);
        bool groupable = c.groupable, printable = c.printable;
        qint32 cellType = c.cellType, width = c.width;
        // The changes are made to local copies of the row, so kOrderColumns serves both layouts
        // and the branches hold just what differs. They form one chain, so a key named in an
        // earlier branch does not reach the Info test at its end.
        if (diff) {
            if (key == u"EditFlag") {
                // Base counts as a grid group just as Top does, so the hidden column still holds
                // grid column 2 and the columns after it keep their numbers.
                group = QStringLiteral("Base");
                shown = false;
                width = 0;
            } else if (key == u"Pub" || key == u"OrdYear" || key == u"PeriType" || key == u"NewFlag") {
                groupable = false;
            } else if (key == u"Title") {
                width = 0;
            } else if (key == u"EndFlag" || key == u"MarcNo") {
                cellType = 9;
            } else if (key == u"Valid") {
                shown = false;
                width = 0;
            } else if (group == u"Info") {
                // Info fields are not printable in the plain order list and become so here, while
                // SubInfo fields keep the table's setting.
                printable = true;
            }
            // DiffComp goes in just before Key so that Key remains the last grid entry. The grid
            // part grows from 19 entries to 20 and Key moves from grid column 20 to 21, while Pub,
            // Status and the others ahead of it stay where they were.
            if (key == u"Key")
                udtAddFieldDef(fields, {}, QStringLiteral("DiffComp"), QString(), 1, 1, false, false,
                    QStringLiteral("Base"), true, false, 0, -1, -1);
        }
        udtAddFieldDef(fields, valuesOf(c.list), key, u8(c.caption), cellType, c.numFormat, shown, false,
            group, groupable, printable, width, -1, -1);
    }
}

// Taking the array by reference lets the compiler deduce its length N, so tables of different
// lengths fit. It appends without clearing, which lets a caller run it twice to join head and
// tail.
template <size_t N> void addComp(RecArray<FieldDef> &fields, const CompSpec (&specs)[N])
{
    for (const CompSpec &c : specs)
        udtAddFieldDef(fields, {}, QString::fromLatin1(c.key), u8(c.caption), 1, 1, c.shown, false,
            QStringLiteral("Base"), c.groupable, c.printable, c.width, c.asordSide ? kOrdAsordSideColor : -1,
            -1);
}

} // namespace

void subInitOrderColumns(RecArray<FieldDef> &fields, bool showPublisher)
{
    buildOrderTable(fields, showPublisher, false);
}

void subInitDiffColumns(RecArray<FieldDef> &fields, bool showPublisher)
{
    buildOrderTable(fields, showPublisher, true);
}

// The unnamed flag has no effect, since a CompSpec row carries a plain shown value. It keeps the
// signature equal to that of the order and difference builders.
void subInitPriceCompColumns(RecArray<FieldDef> &fields, bool)
{
    fields.clear();
    addComp(fields, kCompHead);
    addComp(fields, kPriceTail);
}

void subInitFreqCompColumns(RecArray<FieldDef> &fields, bool)
{
    fields.clear();
    addComp(fields, kCompHead);
    addComp(fields, kFreqTail);
}

void subInitAsordColumns(RecArray<FieldDef> &fields, bool showSupplier)
{
    fields.clear();
    for (const AsordSpec &c : kAsordColumns)
        udtAddFieldDef(fields, {}, QString::fromLatin1(c.key), u8(c.caption), c.cellType, c.numFormat,
            shownBy(c.shown, showSupplier), false, QString::fromLatin1(c.group), c.groupable, c.printable, 0,
            -1, -1);
}

// Kinds 0 and 1 share a builder, as do 2 and 3, and the odd kind of each pair shows Pub and
// OrdYear. Kinds 4 and 7 both get the difference layout with those two columns shown.
void subInitKindColumns(RecArray<FieldDef> &fields, int kind)
{
    switch (kind) {
    case 0:
    case 1:
        subInitAsordColumns(fields, kind == 1);
        break;
    case 2:
    case 3:
        subInitOrderColumns(fields, kind == 3);
        break;
    case 4:
    case 7:
        subInitDiffColumns(fields, true);
        break;
    case 5:
        subInitPriceCompColumns(fields, false);
        break;
    case 6:
        subInitFreqCompColumns(fields, false);
        break;
    default:
        // Without this the caller would keep the columns of the kind it held before.
        fields.clear();
    }
}

// Entries are matched by key against the rows marked List::Locations, which are Location and
// DistLoca, so a further row with that list is refreshed without a change here. Only Values is
// replaced; caption, width and visibility stay as they are.
void subTakeLocationValues(RecArray<FieldDef> &fields)
{
    const RecArray<ValueItem> locations = valuesOf(List::Locations);
    for (int i = 1; i <= fields.upperBound(); ++i) {
        if (!fields[i].InUse)
            continue;
        for (const ColSpec &c : kOrderColumns)
            if (c.list == List::Locations && fields[i].Key == QLatin1String(c.key))
                fields[i].Values = locations;
    }
}

int lngGridFieldCount(const RecArray<FieldDef> &fields)
{
    int n = 0;
    for (int i = 1; i <= fields.upperBound(); ++i) {
        if (!fields[i].InUse)
            continue;
        // Counting ends at the first entry of another group, so a grid entry placed after a pane
        // entry would be missed. The order list gives 19 and the difference layout 20.
        if (fields[i].Group != u"Top" && fields[i].Group != u"Base")
            break;
        ++n;
    }
    return n;
}
