// The claims window's rules without a database: the search key and its refusals, the claim
// list's totals, the letter's sheet and the workbook's place.
#include "claims/ClaimsData.h"
#include "foundation/FileNames.h"
#include "platform/FileWrite.h"
#include "printing/PrintTable.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Grid texts of a row of supplier `publ` (code `code`) with `toClaim` copies to claim at
// `price`.
QStringList gridRow(
    const QString &publ, const QString &code, const QString &no, int toClaim, const QString &price)
{
    // The list gets kLackCols + 1 entries, so the kLack constants, kLackCols itself included,
    // index it directly. Columns not assigned below stay empty strings.
    QStringList t;
    for (int c = 0; c <= kLackCols; ++c)
        t << QString();
    t[kLackPubl] = publ;
    t[kLackPublCode] = code;
    t[kLackOrdYear] = QStringLiteral("202401");
    t[kLackAsordNo] = no;
    t[kLackTitle] = QStringLiteral("刊") + no;
    t[kLackToClaim] = QString::number(toClaim);
    t[kLackPrice] = price;
    // Nine zeros and the last character of `no` give a ten-character number: "A2" becomes
    // "0000000002". "A1" and "B1" therefore share one number.
    t[kLackMarcNo] = QStringLiteral("000000000") + no.right(1);
    return t;
}

TEST(ClaimsSearchKey, RefusalsAndKeys)
{
    // `path` is the index of the search path and `anyOption` tells whether another condition is
    // set. A blank text is refused only when no other condition is set; otherwise it passes with
    // an empty key. For a barcode on path 1 the seven digits after 977 are kept and the ISSN check
    // digit is worked out anew: 1005180 weighs 61, 61 mod 11 is 6, 11 - 6 = 5, hence 1005-1805.
    // The two further digits "03" of the longer barcode change nothing.
    struct Case
    {
        const char *text;
        int path;
        const char *code;
        bool anyOption;
        const char *refusal, *key;
    } cases[] = {
        { "", 0, "02", false, "EQK001", "" },
        { "   ", 0, "02", false, "EQK001", "" },
        { "", 0, "02", true, "", "" },
        { "9771005180008", 1, "05", false, "", "1005-1805" },
        { "977100518000803", 1, "05", false, "", "1005-1805" },
        { "9771005180008", 0, "02", false, "",
            "9771005180008" }, // the barcode is read on the second path only
        { " b-2 ", 2, "99", false, "", "B-2" },
        { " journal  of  ", 0, "02", false, "", "JOURNAL OF" },
    };
    for (const Case &c : cases) {
        // The key starts with a leftover text, so the comparison below also proves that a refused
        // search overwrites it with an empty key.
        QString key = QStringLiteral("left over");
        const QString refusal = strLackSearchRefusal(
            QString::fromUtf8(c.text), c.path, QString::fromLatin1(c.code), c.anyOption, key);
        EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << c.text;
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.text;
    }
}

// The totals are those of the rows printed, whatever the search found besides.
TEST(ClaimList, TotalsOfThePrintedRows)
{
    // Money is copies to claim times price: 1 x 12.5 + 2 x 10 + 3 x nothing = 32.5. The empty
    // price of the last row counts as zero, while its 3 copies still enter the 6.
    const QList<QStringList> printed = { gridRow(QStringLiteral("甲"), QStringLiteral("P1"),
                                             QStringLiteral("A1"), 1, QStringLiteral("12.5")),
        gridRow(QStringLiteral("甲"), QStringLiteral("P1"), QStringLiteral("A2"), 2, QStringLiteral("10")),
        gridRow(QStringLiteral("乙"), QStringLiteral("P2"), QStringLiteral("B1"), 3, QString()) };
    const LackTotals t = LIB_FillLackPrintTable(printed);
    EXPECT_EQ(t.Rows, 3);
    EXPECT_EQ(t.Copies, 6);
    EXPECT_DOUBLE_EQ(t.Money, 32.5);
    EXPECT_EQ(g_lngPrintRows, 3);
    // The table is addressed column first, then row. Columns run from 0 to 19, row 0 holds the
    // captions, and the printed rows start at 1.
    EXPECT_EQ(g_varPrintData.lastCol(), 19);
    EXPECT_EQ(g_varPrintData.text(0, 0), QString());
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("发行商"));
    EXPECT_EQ(g_varPrintData.text(19, 0), QStringLiteral("单价"));
    EXPECT_EQ(g_varPrintData.text(0, 2), QStringLiteral("0000000002"));
    EXPECT_EQ(g_varPrintData.text(5, 3), QStringLiteral("刊B1"));
    const QStringList info
        = LIB_LackListInfo(QStringLiteral("<不定>"), QStringLiteral("2026-03-01"), QStringLiteral("T001"), t);
    ASSERT_EQ(info.size(), 7);
    EXPECT_EQ(info[2], QStringLiteral("发行商：<不定>"));
    EXPECT_EQ(info[6], QStringLiteral("总计：3 种 6 册 32.50 元"));

    // The print table is global, so a second fill with no rows must bring the row count back from
    // 3 to 0 and still leave the captions.
    const LackTotals none = LIB_FillLackPrintTable({});
    EXPECT_EQ(g_lngPrintRows, 0);
    EXPECT_EQ(g_varPrintData.text(13, 0), QStringLiteral("催缺复本")) << "the caption row alone";
    EXPECT_EQ(LIB_LackListInfo(QString(), QString(), QString(), none)[6],
        QStringLiteral("总计：0 种 0 册 0.00 元"));
}

// The rows of the supplier's code: another supplier of the same name has a letter of its own.
TEST(ClaimLetter, TheSheetHoldsTheSuppliersRowsInGridOrder)
{
    const QString same = QStringLiteral("甲");
    // P1 and P3 share one name, so choosing rows by name would put C1 into the letter to P1.
    const QList<QStringList> ticked
        = { gridRow(same, QStringLiteral("P1"), QStringLiteral("A1"), 1, QString()),
              gridRow(QStringLiteral("乙"), QStringLiteral("P2"), QStringLiteral("B1"), 2, QString()),
              gridRow(same, QStringLiteral("P3"), QStringLiteral("C1"), 4, QString()),
              gridRow(same, QStringLiteral("P1"), QStringLiteral("A2"), 3, QString()) };
    const QList<QStringList> sheet = LIB_ClaimSheetRows(ticked, QStringLiteral("P1"));
    ASSERT_EQ(sheet.size(), 2);
    // A sheet row has one entry more than there are captions: entry 0 is the batch, and entry i
    // stands under caption i - 1. Entry 10, the copies to claim, thus belongs to the last caption.
    EXPECT_EQ(sheet[0].size(), 11) << "the batch, then the ten columns of the letter";
    EXPECT_EQ(sheet[0][0], QStringLiteral("202401"));
    EXPECT_EQ(sheet[0][1], QStringLiteral("A1"));
    EXPECT_EQ(sheet[1][1], QStringLiteral("A2"));
    EXPECT_EQ(sheet[1][10], QStringLiteral("3"));
    const QList<QStringList> other = LIB_ClaimSheetRows(ticked, QStringLiteral("P3"));
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0][1], QStringLiteral("C1"));
    // A code that no ticked row carries gives an empty sheet, not an error.
    EXPECT_TRUE(LIB_ClaimSheetRows(ticked, QStringLiteral("P9")).isEmpty());
    EXPECT_EQ(LIB_ClaimSheetCaptions().size(), 10);
    EXPECT_EQ(LIB_ClaimSheetCaptions().last(), QStringLiteral("未到复本"));
}

// A supplier's name never leads the workbook out of the temporary folder, and one at its
// column's full width (100 characters, 300 bytes) is shortened to a name the folder takes.
TEST(ClaimLetter, TheWorkbookStaysInTheTemporaryFolder)
{
    // The folder lies one level below the temporary directory, so a "../" kept in the name would
    // move the result to its parent and show in the comparison below.
    const QString folder = QDir::temp().filePath(QStringLiteral("claims-tmp"));
    const QString fullWidth(100, QChar(0x520A));
    for (const QString &name : { QStringLiteral("邮局发行"), QStringLiteral("../上级"),
             QStringLiteral("a/b\\c:d"), QStringLiteral(".."), QStringLiteral(".隐藏"), QString(), fullWidth,
             QStringLiteral("../") + fullWidth }) {
        const QString path = strClaimWorkbookPath(folder, name);
        const QFileInfo at(path);
        EXPECT_EQ(QDir::cleanPath(at.absolutePath()), QDir::cleanPath(folder)) << name.toStdString();
        EXPECT_TRUE(at.fileName().endsWith(QStringLiteral(".xlsx"))) << name.toStdString();
        EXPECT_FALSE(at.fileName().startsWith(u'.')) << name.toStdString();
        // The length is taken in encoded bytes, not characters, and leaves kBesideSuffixBytes free
        // below the limit of a file name.
        EXPECT_LE(QFile::encodeName(at.fileName()).size(), kFileNameMaxBytes - filewrite::kBesideSuffixBytes)
            << name.toStdString();
    }
    EXPECT_EQ(QFileInfo(strClaimWorkbookPath(folder, QStringLiteral("邮局发行"))).fileName(),
        QStringLiteral("邮局发行.xlsx"));
    // Each of these characters takes 3 bytes in UTF-8: 79 of them and ".xlsx" make 237 + 5 = 242
    // bytes, and an 80th would make 245. The cut falls between characters, never inside one.
    EXPECT_EQ(QFileInfo(strClaimWorkbookPath(folder, fullWidth)).fileName(),
        QString(79, QChar(0x520A)) + QStringLiteral(".xlsx"))
        << "as many whole characters as fit";
}

} // namespace
