// The order list's review file (written when the document closes with entries taken in
// from a catalogue, read back by the workspace's import command), its text search and
// the table its printing starts from.
#include "ordering/frmOrdList.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "ordering/OrdReviewFile.h"
#include "platform/FileWrite.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/ExportHandOver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kDataFolder = 16;

// InitPrintData uses this test for both captions and cells, which keeps the two in the same
// columns.
bool isPrintable(const FieldDef &f)
{
    return f.InUse && f.Printable && f.Group == QLatin1String("Base");
}

void reportFileError(const QString &desc, const QString &proc)
{
    LIB_SetErrState(errFileWrite, 0, desc, proc);
    LIB_ShowError();
}

} // namespace

// An empty result means that the worker gave up. A path that does not exist yet is returned at
// once; for an existing one, Yes returns it, No asks for another name and any other answer gives
// up.
QString frmOrdList::strAskReviewFileName()
{
    const QString folder = LIB_GetEnv(kDataFolder).toString();
    const QString suggested
        = QDir(folder).filePath(strReviewFileSuggestion(PublName(), OrdYear(), QDate::currentDate()));
    using namespace platform;
    for (;;) {
        const QString path = askSaveFileName(this, QStringLiteral("dlgCommonDialog"),
            QStringLiteral("保存到文件"), QStringLiteral("*.rev (*.rev)"), QStringLiteral("rev"), suggested)
                                 .trimmed();
        if (path.isEmpty() || !QFileInfo::exists(path))
            return path;
        const MsgButton b = showMessageBox(MsgIcon::Question, QStringLiteral("文件已存在,是否覆盖原文件？"),
            QStringLiteral("提示"), MsgButtons::YesNoCancel);
        if (b == MsgButton::Yes)
            return path;
        if (b != MsgButton::No)
            return QString();
    }
}

int frmOrdList::intSaveReviewFile()
{
    // The items are checked before a name is asked for, so a refused list never opens the file
    // dialog.
    const QString refusal = strReviewFileRefusal(m_udtOrdItems);
    if (!refusal.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Warning, refusal, QStringLiteral("提示"));
        return -1;
    }
    const QString path = strAskReviewFileName();
    if (path.isEmpty())
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Writes the items in m_udtOrdItems, whatever rows are selected. Only a write without an error
    // text leads to the result 0.
    const QString error = filewrite::writeWhole(path, reviewFileBytes(m_udtOrdItems));
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        reportFileError(error, QStringLiteral("intSaveReviewFile"));
        return -1;
    }
    return 0;
}

void frmOrdList::ImportReviewFile(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        reportFileError(QStringLiteral("文件无法打开：%1（%2）").arg(FileName, f.errorString()),
            QStringLiteral("ImportReviewFile"));
        return;
    }
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it could read and does not itself signal a failure, so the error
    // state is checked before any entry is taken in.
    if (f.error() != QFileDevice::NoError) {
        reportFileError(QStringLiteral("文件无法读取：%1（%2）").arg(FileName, f.errorString()),
            QStringLiteral("ImportReviewFile"));
        return;
    }
    f.close();
    QStringList skipped;
    // Each entry must have at least three fields, the third being the order number that is checked
    // against the catalogue. Numbers already there are collected and reported in one message after
    // the loop.
    for (const QStringList &fields : reviewFileEntries(bytes)) {
        if (IsExistAsordNo(fields[2].toUpper(), false, QString())) {
            skipped << fields[2];
            continue;
        }
        // a failed entry has been reported; the next one is taken in all the same
        (void)intInsertAsordData(fields[0], fields[1], fields[2]);
    }
    // Goes to the last item through setCurIndex, which first takes the worksheet's edits back into
    // the item shown until now.
    if (m_lngItemCount > 0)
        setCurIndex(m_lngItemCount);
    if (!skipped.isEmpty())
        platform::showMessageBox(platform::MsgIcon::Information,
            QStringLiteral("下列征订号在该目录中已经存在：") + u'\r' + skipped.join(u'\r'),
            QStringLiteral("提示"));
}

bool frmOrdList::FindText(const QString &strText, qint32 FindSeek, int FindWay, bool WholeWord, bool CaseWord)
{
    if (State() == dfsNotSet)
        return false;
    SpdGrid *g = spdBookInfo;
    // 1 starts at the first cell, 2 at the active cell and 3 at the last one; any other value
    // keeps the stored position, so a repeated search can go on from there.
    switch (FindSeek) {
    case 1:
        m_lngFindRow = 1;
        m_lngFindCol = 1;
        break;
    case 2:
        m_lngFindRow = g->activeRow();
        m_lngFindCol = g->activeCol();
        break;
    case 3:
        m_lngFindRow = g->maxRows();
        m_lngFindCol = g->maxCols();
        break;
    default:
        break;
    }
    if (!blnFindCell(strText, FindWay, WholeWord, CaseWord))
        return false;
    // The hit is taken from the active row, so blnFindCell has to leave the found cell active.
    const int row = g->activeRow();
    // In single mode the old mark is removed first; in the other modes the found row is added to
    // those already marked.
    if (g->operationMode() == SpdOpMode::Single)
        g->selectAllRows(false);
    g->setRowSelected(row, true);
    // The row handler is called directly so that the rest of the form follows the found row.
    spdBookInfo_RowChanged(row);
    return true;
}

void frmOrdList::InitPrintData(QVector<QStringList> &vData)
{
    QStringList captions { QString() };
    for (int i = 1; i <= m_udtFields.upperBound(); ++i)
        if (isPrintable(m_udtFields[i]))
            captions << m_udtFields[i].Caption;
    const int rows = qMax(0, m_lngItemCount);
    // The table is addressed by column, then row, both from 1, with captions in row 0 and column 0
    // left empty: two printable fields and three items give three lists of four strings.
    vData = QVector<QStringList>(captions.size(), QStringList(rows + 1, QString()));
    for (int c = 1; c < captions.size(); ++c)
        vData[c][0] = captions[c];
    SpdGrid *g = spdBookInfo;
    int out = 0;
    // Header rows are skipped without using up an output row, and rows hidden in a closed group
    // are still printed. The bound on out keeps writes inside the table.
    for (int row = 1; row <= g->maxRows() && out < rows; ++row) {
        if (blnIsGroupRow(row))
            continue;
        ++out;
        int c = 0;
        for (int col = 2; col <= g->maxCols(); ++col) {
            const int def = col - 1;
            // c moves on only for printable fields: if fields 1 and 3 are printable, grid columns
            // 2 and 4 fill output columns 1 and 2.
            if (def <= m_udtFields.upperBound() && isPrintable(m_udtFields[def]) && ++c < vData.size())
                vData[c][out] = g->text(col, row);
        }
    }
}
