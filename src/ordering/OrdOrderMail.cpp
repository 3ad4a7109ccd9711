/*
 * Turns the order lines of one catalogue into a mail with a workbook attached and places it in the
 * mail queue. The preset proposes recipient, subject and text; the grid functions lay out the
 * items, and the workbook is written from that grid. intQueueOrderMail ties these together in one
 * transaction: it reads the items afresh, refills the grid, writes the file, reads it back and
 * queues it. The column table, the fields of the item query and the code columns in
 * subFillMailGrid share one order and have to be changed together.
 */
#include "ordering/OrdOrderMail.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/FileNames.h"
#include "foundation/LibEnv.h"
#include "foundation/MailQueue.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "platform/FlexGrid.h"
#include "platform/TableExport.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {

// The 15 columns of mailColumns() plus the empty fixed column 0; a column added there needs this
// raised too.
constexpr int kMailCols = 16;
// Row 0 stays blank and row 1 holds the captions, so item i stands in row i + 2.
constexpr int kFirstItemRow = 2;

using tableexport::XlsxColumn;

// The attachment's columns 1 to 15: copies and prices are numbers a supplier can total,
// subscription numbers, ISSN and codes texts that keep their leading zeros.
const QList<std::pair<QString, XlsxColumn>> &mailColumns()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<std::pair<QString, XlsxColumn>> columns {
        { QStringLiteral("征订号"), XlsxColumn::Text },
        { QStringLiteral("刊名"), XlsxColumn::Text },
        { QStringLiteral("ISSN"), XlsxColumn::Text },
        { QStringLiteral("分类号"), XlsxColumn::Text },
        { QStringLiteral("订购总数"), XlsxColumn::Number },
        { QStringLiteral("订购状态"), XlsxColumn::Text },
        { QStringLiteral("获得方式"), XlsxColumn::Text },
        { QStringLiteral("出版频率"), XlsxColumn::Text },
        { QStringLiteral("载体类型"), XlsxColumn::Text },
        { QStringLiteral("币种"), XlsxColumn::Text },
        { QStringLiteral("单价"), XlsxColumn::Number },
        { QStringLiteral("年价"), XlsxColumn::Number },
        { QStringLiteral("外汇单价"), XlsxColumn::Number },
        { QStringLiteral("外汇年价"), XlsxColumn::Number },
        { QStringLiteral("备注"), XlsxColumn::Text },
    };
    return columns;
}

QString mailTitle(const QString &libName, const QString &yearBatch)
{
    return libName + QStringLiteral(" [") + yearBatch + QStringLiteral("] 订单");
}

// The reason the transaction failed, with the error state's description when it has one.
int failed(QString *error, const QString &reason)
{
    // Every failure inside the transaction after the items were read comes through here, so none
    // leaves it open. The result -2 tells the caller that the reason is in *error, if a place for
    // it was given.
    LIB_DB_Rollback();
    if (error)
        *error = reason;
    return -2;
}

} // namespace

OrdMailPreset udtOrdMailPreset(
    const QString &libName, const QString &yearBatch, const QString &publName, const QString &serverDate)
{
    OrdMailPreset p;
    p.subject = mailTitle(libName, yearBatch);
    // the attachment is a workbook of the newer format, and the body says so
    p.body = QStringList { publName + QStringLiteral("："), mailTitle(libName, yearBatch),
        QStringLiteral("本期订单数据详见附件，格式为xlsx文件，数据格式未加密。"),
        QStringLiteral("发订日期： ") + serverDate, QStringLiteral("联系电话："),
        QStringLiteral("收到订单后，请务必来电确认。") }
                 .join(QStringLiteral("\r\n"));
    return p;
}

int intReadMailPreset(const QString &publCode, const QString &yearBatch, OrdMailPreset &preset)
{
    DbResult publ;
    if (LIB_DB_Select(QStringLiteral("SELECT publ_email, publ_name FROM publish_busi WHERE publ_code=?"),
            { publCode }, publ)
        != 0)
        return -1;
    // A code without a row is no failure: the name and the recipient stay empty and the rest of
    // the preset is still made.
    const QString name = publ.rowCount > 0 ? publ.text(1, 0) : QString();
    preset = udtOrdMailPreset(LIB_GetSysPara(1).toString(), yearBatch, name, LIB_GetEnv(1).toString());
    if (publ.rowCount > 0)
        preset.to = publ.text(0, 0);
    return 0;
}

const QStringList &mailGridCaptions()
{
    static const QStringList captions = [] {
        QStringList out;
        for (const auto &column : mailColumns())
            out << column.first;
        return out;
    }();
    return captions;
}

// Leaves the grid with its two heading rows and no items. It must run before subFillMailGrid,
// which does not write the captions that later go into the workbook.
void subInitMailGrid(FlexGrid &grid)
{
    grid.setCols(kMailCols);
    grid.setRows(kFirstItemRow);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < kMailCols; ++c) {
        grid.setTextMatrix(0, c, QString());
        grid.setTextMatrix(1, c, c == 0 ? QString() : mailGridCaptions()[c - 1]);
    }
}

// The inner join leaves out an order line that has no matching marc row. The fields come in the
// order of mailColumns().
int intReadMailItems(const QString &publCode, const QString &yearBatch, DbResult &items)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT A.asord_no, B.m_title, B.m_isbn, A.kind_no, A.peri_ord_qty, A.peri_type, "
                       "A.get_mode_code, A.publ_freq, A.carrier_code, A.money_code, A.peri_price, "
                       "A.peri_total_price, A.fore_price, A.fore_total_price, A.remark FROM m_peri_ord_detl A "
                       "JOIN marc B ON A.marc_rec_no=B.marc_rec_no WHERE A.publ_code=? AND A.peri_ord_year=? "
                       "ORDER BY A.fmt_asord_no, A.asord_no"),
        { publCode, yearBatch }, items);
}

void subFillMailGrid(FlexGrid &grid, const DbResult &items)
{
    // Sets the exact number of rows, so a shorter list leaves none of an earlier one behind.
    grid.setRows(kFirstItemRow + items.rowCount);
    for (int i = 0; i < items.rowCount; ++i) {
        const int r = kFirstItemRow + i;
        grid.setTextMatrix(r, 0, QString());
        for (int c = 1; c < kMailCols; ++c) {
            // Grid column c shows field c - 1, as column 0 is not an item field: column 6 takes
            // field 5, peri_type.
            const QString v = items.text(c - 1, i);
            QString shown = v;
            // Columns 6 to 10 hold codes and are shown as names; the other columns take the stored
            // value unchanged.
            if (c == 6)
                shown = strPeriTypeText(v);
            else if (c == 7)
                shown = strGetGetModeName(v);
            else if (c == 8)
                shown = strGetFreqName(v);
            else if (c == 9)
                shown = strGetCarrierName(v);
            else if (c == 10)
                shown = strGetMoneyName(v);
            grid.setTextMatrix(r, c, shown);
        }
    }
}

QString strMailAttachName(const QString &publName, const QString &yearBatch)
{
    // the year batch after the last "_" stays whole; a long name gives way
    const QString safe = LIB_SafeFileName(publName + u'_' + yearBatch);
    // The tail is the year batch with its underscore. For Name_2024 it is 5 characters, which
    // splits the name into Name and _2024. qMin keeps the length in range should the cleaned name
    // be shorter.
    const qsizetype batch = qMin(safe.size(), yearBatch.size() + 1);
    return LIB_FitFileName(safe.left(safe.size() - batch), safe.right(batch) + QStringLiteral(".xlsx"));
}

// Returns an empty text on success and otherwise the reason. Row 0 and column 0 of the grid are
// layout only and do not go into the file.
QString strWriteMailAttachment(const FlexGrid &grid, const QString &path)
{
    tableexport::ExportTable table;
    for (int c = 1; c < grid.cols(); ++c)
        table.captions << grid.textMatrix(1, c);
    for (int r = kFirstItemRow; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid.cols(); ++c)
            cells << grid.textMatrix(r, c);
        table.rows << cells;
    }
    QList<XlsxColumn> kinds;
    // The kinds follow the same order as the grid's columns from 1 on, so each cell is written as
    // the type of its caption.
    for (const auto &column : mailColumns())
        kinds << column.second;
    return tableexport::writeXlsx(path, {}, tableexport::TableRows(table), kinds, filewrite::Readers::Owner);
}

// Returns 0 when the mail is queued, -1 when the item query failed and its error is still pending,
// and -2 when the reason is in *error. The attachment's file is left in the folder in every case,
// so clearing it is up to the caller.
int intQueueOrderMail(
    const OrdMailInput &input, FlexGrid &grid, const QString &folder, QString *id, QString *error)
{
    if (LIB_DB_BeginTrans() < 0) {
        if (error)
            *error = g_strErrDesc;
        return -2;
    }
    DbResult items;
    if (intReadMailItems(input.publCode, input.yearBatch, items) != 0) {
        LIB_DB_Rollback(); // the query's error stays pending for the caller's report
        return -1;
    }
    // The grid is refilled from the rows just read, so the attachment holds the current order and
    // not what the grid showed before.
    subFillMailGrid(grid, items);
    MailQueueRow row;
    row.prefix = QStringLiteral("ORD");
    row.email = input.to;
    row.name = input.from;
    row.subject = input.subject;
    row.body = input.body;
    row.attachmentName = strMailAttachName(strGetPublName(input.publCode), input.yearBatch);
    const QString path = QDir(folder).filePath(row.attachmentName);
    const QString written = strWriteMailAttachment(grid, path);
    if (!written.isEmpty())
        return failed(error, written);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(error, QStringLiteral("无法读取附件 %1：%2").arg(path, file.errorString()));
    row.attachment = file.readAll();
    // readAll() does not report a failure itself; a size that differs from the file's reveals an
    // incomplete read, which must not be queued.
    if (row.attachment.size() != file.size())
        return failed(error, QStringLiteral("无法读取附件 %1：%2").arg(path, file.errorString()));
    file.close();
    QString key;
    // The commit runs only after the mail was queued. The reason is worked out before failed()
    // starts its rollback, so the rollback cannot change it.
    if (LIB_QueueMail(row, &key) != 0 || LIB_DB_Commit() != 0)
        return failed(error, LIB_ErrorReason(g_lngErrNo, g_strErrDesc));
    // The id is handed out only after the commit, so a caller never gets one for a mail that was
    // rolled back.
    if (id)
        *id = key;
    return 0;
}
