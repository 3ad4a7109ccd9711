// The check of the store rows before they are stored, in both storage windows: empty and
// doubled property numbers compared as storing writes them, the barcode and call number of a
// circulating row, and the numbers and barcodes the holdings already hold.

#include "StoreSendTestData.h"

#include "foundation/Messages.h"

namespace storecheckdbtest {

using namespace storagetest;

// One line of the store grid as a test writes it, with only the cells the check is tested on.
struct Row
{
    bool circulates;
    const char *callNo, *propNo, *barcode;
    // "1" marks a row sent to the grid but not yet stored, "-1" one already in the holdings.
    const char *flag = "1";
};

class StoreCheck : public StoreWindowsDb
{
protected:
    // Three different holders of a barcode: a holding whose barcode equals its number, one whose
    // barcode differs, and a circulation copy whose barcode no holding has.
    void SetUp() override
    {
        StoreWindowsDb::SetUp();
        exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,BAR_CODE) VALUES ('QK9000','QK9000')"));
        exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,BAR_CODE) VALUES ('QK9001','B9001')"));
        exec(QStringLiteral("INSERT INTO ITEM (PROP_NO,BAR_CODE) VALUES ('TS0001','I0001')"));
    }
    // Replaces what an earlier case left, since the row count is set and each of the five cells
    // written. Grid rows count from 1 and the list from 0, hence r - 1.
    static void putRows(SpdGrid *g, const QList<Row> &rows)
    {
        g->setMaxRows(int(rows.size()));
        for (int r = 1; r <= rows.size(); ++r) {
            const Row &row = rows[r - 1];
            g->setValue(kStoreCirculates, r, row.circulates ? 1 : 0);
            g->setText(kStoreCallNo, r, QString::fromUtf8(row.callNo));
            g->setText(kStorePropNo, r, QString::fromUtf8(row.propNo));
            g->setText(kStoreBarcode, r, QString::fromUtf8(row.barcode));
            g->setText(kStoreFlag, r, QString::fromLatin1(row.flag));
        }
        // A known starting cell, so a case that expects 1, 1 proves that the check left the cursor
        // alone.
        g->setActiveCell(1, 1);
    }
};

TEST_F(StoreCheck, BothWindowsRefuseTheFirstFaultyRowAndPutTheCursorOnIt)
{
    // Comparison ignores outer blanks and letter case, so "P1" and " p1" collide. The first case
    // repeats qk0001 as number and barcode of the same row, which is allowed. I0001 is refused
    // only on a circulating row, and B9001 passes on the stored row QK9001 because it is that
    // row's own barcode.
    const struct
    {
        const char *name;
        QList<Row> rows;
        QString message; // empty: the rows pass
        int col, row; // the active cell afterwards
    } cases[] = {
        { "rows that pass", { { true, "G1", "qk0001 ", " qk0001" }, { false, "", "QK0002", "" } }, {}, 1, 1 },
        { "empty number", { { false, "", "QK0001", "" }, { false, "", "", "" } },
            QStringLiteral("第 2 行财产号为空！"), kStorePropNo, 2 },
        { "blanks only", { { false, "", "QK0001", "" }, { false, "", "   ", "" } },
            QStringLiteral("第 2 行财产号为空！"), kStorePropNo, 2 },
        { "p1 then P1", { { false, "", "p1", "" }, { false, "", "P2", "" }, { false, "", "P1", "" } },
            QStringLiteral("第 1 和 3 行财产号重复！"), kStorePropNo, 3 },
        { "P1 then p1", { { false, "", "P1", "" }, { false, "", "P2", "" }, { false, "", " p1", "" } },
            QStringLiteral("第 1 和 3 行财产号重复！"), kStorePropNo, 3 },
        { "circulating row without barcode", { { true, "G1", "P1", "B1" }, { true, "G1", "P2", "  " } },
            QStringLiteral("第 2 行条码号为空！"), kStoreBarcode, 2 },
        { "barcodes twice", { { false, "", "P1", "b1" }, { false, "", "P2", "B1" } },
            QStringLiteral("第 1 和 2 行条码号重复！"), kStoreBarcode, 2 },
        { "circulating row without call number", { { false, "", "P1", "" }, { true, "", "P2", "B2" } },
            QStringLiteral("索书号不能为空！"), 1, 1 },
        { "number held", { { false, "", "P1", "" }, { false, "", "qk9000", "" } },
            LIB_MsgShownText(QStringLiteral("EQK6122")), 1, 1 },
        { "barcode held", { { false, "", "P1", "" }, { false, "", "P2", "b9001" } },
            QStringLiteral("第 2 行条码号已被使用!请更换条码号!"), kStoreBarcode, 2 },
        { "barcode of a circulation copy", { { true, "G1", "P1", "I0001" } },
            QStringLiteral("第 1 行条码号已被使用!请更换条码号!"), kStoreBarcode, 1 },
        { "a copy's barcode on a row that does not circulate", { { false, "", "P1", "I0001" } }, {}, 1, 1 },
        { "stored row with its own barcode", { { false, "", "QK9001", "B9001", "-1" } }, {}, 1, 1 },
        { "stored row with another number's barcode", { { false, "", "P1", "", "-1" }, { false, "", "QK9002", "B9001", "-1" } },
            QStringLiteral("第 2 行条码号已被使用!,请更换条码号!"), kStoreBarcode, 2 },
    };
    ASSERT_NE(openCheckStore(), nullptr);
    ASSERT_NE(openSnglStore(), nullptr);
    // Both windows share the base class that holds the grid and the check, so one table of cases
    // covers them.
    for (StoreWindow *w : { static_cast<StoreWindow *>(check.data()), static_cast<StoreWindow *>(single.data()) })
        for (const auto &c : cases) {
            SCOPED_TRACE(w->windowTitle().toStdString() + ": " + c.name);
            putRows(w->spdStores, c.rows);
            MessageBoxAnswerer boxes;
            // The check returns true when it refuses, not when the rows pass.
            EXPECT_EQ(w->blnCheckStoreRows(), !c.message.isEmpty());
            // Exactly one message is expected, so the check has to stop at the first fault and not
            // report one for each row.
            EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
            EXPECT_EQ(w->spdStores->activeCol(), c.col);
            EXPECT_EQ(w->spdStores->activeRow(), c.row);
        }
}

} // namespace storecheckdbtest
