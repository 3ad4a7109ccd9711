/*
 * Prints a table through a hidden buffer grid, m_buf, with a preview that can change printer
 * settings and export the rows. Spd702Flex or Flex2Flex fills the buffer and notes its total width
 * in m_gridWidth; FormatWorkList may then reshape the cells. PrintAll and PrintSel fit the columns
 * to the page, render page header, heading, grid and footer into m_engine and show the window
 * modally. The buffer has to be filled first, as fitting scales from m_gridWidth.
 */
#include "printing/frmNewPrint.h"

#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "platform/Codec.h"
#include "platform/SpdGrid.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QToolButton>

#include <cmath>

namespace {

const QColor kHeaderGrey(224, 224, 224);

} // namespace

// Writes one line per row, cells joined by '|', hidden rows and columns included, and adds them to
// the end of a file that is already there.
bool appendGridText(const FlexGrid &grid, const QString &path, bool gbk)
{
    QString text;
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << grid.textMatrix(r, c);
        text += cells.join(QLatin1Char('|')) + QStringLiteral("\r\n");
    }
    QFile file(path);
    // Asked before open, which creates a missing file; an empty file counts as new and gets the
    // byte order mark too.
    const bool existed = file.exists() && file.size() > 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray bytes;
    if (gbk) {
        bytes = codec::toGbk(text);
    } else {
        // a new Unicode file starts with its byte order mark
        if (!existed)
            bytes = QByteArray("\xFF\xFE", 2);
        bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    return file.write(bytes) == bytes.size();
}

// Row 0, the headings, stays as it is. In column 2 blanks become '_', so '1 ' reads '1_'.
void formatWorkListCells(FlexGrid &grid, QChar subfieldMark, int bmMode)
{
    for (int r = 1; r < grid.rows(); ++r) {
        if (grid.cols() > 2) {
            QString ind = grid.textMatrix(r, 2);
            grid.setTextMatrix(r, 2, ind.replace(QLatin1Char(' '), QLatin1Char('_')));
        }
        if (grid.cols() > 3) {
            QString field = grid.textMatrix(r, 3);
            field.replace(subfieldMark, QLatin1Char('$'));
            if (bmMode != 1) {
                const qsizetype first = field.indexOf(QLatin1Char('$'));
                // The first '$' stays in its line and each later one starts a new line: '$aX$bY'
                // becomes '$aX', a line break and '$bY'.
                if (first >= 0)
                    field = field.left(first + 1)
                        + field.mid(first + 1).replace(QStringLiteral("$"), QStringLiteral("\r\n$"));
            }
            grid.setTextMatrix(r, 3, field);
        }
    }
}

frmNewPrint::frmNewPrint(QWidget *parent)
    : QDialog(parent)
    , m_buf(new FlexGrid(this))
    , m_header(new QLabel(this))
    , m_footer(new QLabel(this))
    , m_preview(new QPrintPreviewWidget(m_engine.printer(), this))
    , m_setupButton(new QToolButton(m_preview))
    , m_exportButton(new QToolButton(m_preview))
{
    // exec honours this flag by deleting the dialog before it returns, so the window has to be
    // made with new and must not be touched after PrintAll or PrintSel.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmNewPrint"));
    setWindowTitle(QStringLiteral("打印预览"));
    m_buf->setObjectName(QStringLiteral("vsfBuf"));
    m_header->setObjectName(QStringLiteral("lblHeader"));
    m_footer->setObjectName(QStringLiteral("lblFooter"));
    m_preview->setObjectName(QStringLiteral("vsp"));
    m_setupButton->setObjectName(QStringLiteral("picBtn"));
    m_exportButton->setObjectName(QStringLiteral("picBtn2"));
    QFont songti(QStringLiteral("宋体"));
    songti.setPointSize(9);
    m_buf->setFont(songti);
    m_buf->setFixedRows(1);
    m_buf->setFixedCols(0);
    m_buf->setCellAlignment(0, 0, 0, m_buf->cols() - 1, FlexAlign::CenterCenter);
    m_buf->setGridLinesFixed(m_buf->look().gridLines);
    m_buf->setGridColorFixed(m_buf->look().gridColor);
    m_buf->setAutoSizeMode(FlexAutoSizeRowHeight);
    m_buf->hide();
    m_header->hide();
    m_footer->hide();
    m_engine.setMarginLeft(680);
    m_engine.setMarginRight(680);
    m_engine.attachPreview(m_preview);
    m_setupButton->setToolTip(QStringLiteral("打印设置"));
    m_setupButton->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    m_exportButton->setToolTip(QStringLiteral("导出文件"));
    m_exportButton->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    m_setupButton->setGeometry(210, 2, 14, 14);
    m_exportButton->setGeometry(227, 2, 14, 14);
    connect(m_setupButton, &QToolButton::clicked, this, &frmNewPrint::printerSettings);
    connect(m_exportButton, &QToolButton::clicked, this, &frmNewPrint::exportFile);
    resize(900, 700);
}

frmNewPrint::~frmNewPrint() = default;

void frmNewPrint::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isMinimized() || width() == 0 || height() == 0)
        return;
    m_buf->hide();
    m_preview->show();
    m_preview->setGeometry(rect());
}

// The buffer has one row and one column more than the sheet's maxima, for sheet row 0 and column
// 0: maxRows 10 gives rows 0 to 10, row 0 holding the heading texts. iOrder 1 puts the running
// number, from 1, into column 0.
void frmNewPrint::Spd702Flex(SpdGrid &spdSrc, int iOrder)
{
    FlexRedrawGuard guard(m_buf);
    m_buf->setRows(spdSrc.maxRows() + 1);
    m_buf->setCols(spdSrc.maxCols() + 1);
    m_buf->setCellAlignment(0, 0, 0, m_buf->cols() - 1, FlexAlign::CenterCenter);
    spdSrc.setUnit(SpdUnit::Twips);
    int total = 0;
    for (int c = 0; c < m_buf->cols(); ++c) {
        for (int r = 0; r < m_buf->rows(); ++r)
            m_buf->setTextMatrix(r, c, r == 0 ? spdSrc.text(c, r) : spdSrc.value(c, r).toString());
        m_buf->setColWidth(c, int(std::lround(spdSrc.colWidth(c))));
        total += m_buf->colWidth(c);
    }
    if (iOrder == 1)
        for (int r = 1; r < m_buf->rows(); ++r)
            m_buf->setTextMatrix(r, 0, QString::number(r));
    m_gridWidth = total;
    m_buf->autoSize(0, m_buf->cols() - 1);
}

void frmNewPrint::Flex2Flex(const FlexGrid &vsfSrc, int iGroup)
{
    m_buf->copyFrom(vsfSrc);
    int total = 0;
    for (int c = 0; c < vsfSrc.cols(); ++c) {
        m_buf->setColWidth(c, vsfSrc.colWidth(c));
        m_buf->setColHidden(c, vsfSrc.colHidden(c));
        total += vsfSrc.colWidth(c);
    }
    // Merging takes in column iGroup itself: iGroup 2 merges columns 0, 1 and 2, and 0 merges
    // none.
    if (iGroup != 0) {
        m_buf->setMergeCells(FlexMerge::Free);
        for (int c = 0; c <= iGroup && c < m_buf->cols(); ++c)
            m_buf->setMergeCol(c, true);
    }
    m_gridWidth = total;
    m_buf->setAutoSizeMode(FlexAutoSizeRowHeight);
    m_buf->autoSize(0, m_buf->cols() - 1);
}

// Call it after the buffer is filled and before printing: the line breaks it puts into cells get
// their row heights when subFitGridToPage sizes the rows.
void frmNewPrint::FormatWorkList(int iBM_Mode)
{
    m_engine.setFont(m_buf->font());
    QFont f = m_header->font();
    f.setFamily(m_buf->font().family());
    m_header->setFont(f);
    m_buf->setCellAlignment(0, 0, m_buf->rows() - 1, m_buf->cols() - 1, FlexAlign::LeftTop);
    formatWorkListCells(*m_buf, QChar(char16_t(g_intSubIdRep)), iBM_Mode);
}

void frmNewPrint::subFitGridToPage()
{
    const int w = m_gridWidth;
    const int target = m_engine.printableWidth() - 100;
    {
        FlexRedrawGuard guard(m_buf);
        if (w > 0) {
            // Scales every column alike, up or down: a total of 8000 on a target of 10000 gives
            // 1.25, so a column of 1200 becomes 1500.
            const double factor = double(target) / w;
            for (int c = 0; c < m_buf->cols(); ++c)
                m_buf->setColWidth(c, int(std::lround(m_buf->colWidth(c) * factor)));
        }
        // The next fit, after a change of printer settings, starts from this width; with the old
        // total the columns would be scaled twice.
        m_gridWidth = target;
        m_buf->setAutoSizeMode(FlexAutoSizeRowHeight);
        m_buf->autoSize(0, m_buf->cols() - 1);
    }
    if (m_buf->rows() > 0 && m_buf->cols() > 0)
        m_buf->setCellBackColor(0, 0, 0, m_buf->cols() - 1, kHeaderGrey);
}

void frmNewPrint::subRenderDoc()
{
    // The paragraphs change the engine's font; it is put back at the end, so the next rendering
    // takes the same font for the page header.
    const QFont saved = m_engine.font();
    m_engine.killDoc();
    m_engine.setHeader(m_head);
    m_engine.setFooter(m_foot);
    m_engine.setHeaderFont(saved);
    m_engine.setFooterFont(m_footer->font());
    m_engine.startDoc();
    m_engine.setSpaceBefore(200);
    m_engine.setSpaceAfter(200);
    // The label texts are paragraphs around the grid, unlike m_head and m_foot, which go to the
    // engine as page header and footer.
    if (!m_header->text().isEmpty()) {
        m_engine.setFont(m_header->font());
        m_engine.paragraph(m_header->text());
    }
    m_engine.renderGrid(*m_buf);
    if (!m_footer->text().isEmpty()) {
        m_engine.setFont(m_footer->font());
        m_engine.paragraph(m_footer->text());
    }
    m_engine.endDoc();
    m_engine.setFont(saved);
    m_preview->updatePreview();
}

void frmNewPrint::prepareAll(const QString &strHead, const QString &strFoot, const QString &strDocName)
{
    subFitGridToPage();
    renderFor(strHead, strFoot, strDocName);
}

void frmNewPrint::prepareSel(int Row1, int Col1, int Row2, int Col2, const QString &strHead,
    const QString &strFoot, const QString &strDocName)
{
    // Fitting comes before hiding, so the chosen columns keep the widths they have in the full
    // table. Row 0 is hidden too unless Row1 is 0: printing rows 2 to 4 hides 0, 1 and 5 onward.
    subFitGridToPage();
    for (int i = 0; i < m_buf->rows(); ++i)
        if (i < Row1 || i > Row2)
            m_buf->setRowHidden(i, true);
    for (int j = 0; j < m_buf->cols(); ++j)
        if (j < Col1 || j > Col2)
            m_buf->setColHidden(j, true);
    renderFor(strHead, strFoot, strDocName);
}

void frmNewPrint::renderFor(const QString &strHead, const QString &strFoot, const QString &strDocName)
{
    m_preview->setZoomFactor(1.0);
    if (!strDocName.isEmpty())
        m_engine.setDocName(strDocName);
    // Kept for printerSettings, which renders again without the arguments.
    m_head = strHead;
    m_foot = strFoot;
    subRenderDoc();
}

void frmNewPrint::PrintAll(
    const QString &strHead, const QString &strFoot, const QString &strDocName, const QString & /*strAbtMsg*/)
{
    prepareAll(strHead, strFoot, strDocName);
    exec();
}

void frmNewPrint::PrintSel(int Row1, int Col1, int Row2, int Col2, const QString &strHead,
    const QString &strFoot, const QString &strDocName, const QString & /*strAbtMsg*/)
{
    prepareSel(Row1, Col1, Row2, Col2, strHead, strFoot, strDocName);
    exec();
}

void frmNewPrint::printerSettings()
{
    if (!m_engine.printerSetupDialog(this))
        return;
    // Paper or orientation may have changed the printable width; rows and columns hidden by
    // prepareSel stay hidden.
    subFitGridToPage();
    subRenderDoc();
}

bool frmNewPrint::exportText(const QString &path, bool gbk)
{
    if (path.isEmpty())
        return false;
    // The question is put for an existing file alone; going on adds to that file and does not
    // replace it.
    if (QFileInfo::exists(path) && LIB_MsgBox(QStringLiteral("WCF011")) != 1)
        return false;
    return appendGridText(*m_buf, path, gbk);
}

void frmNewPrint::exportFile()
{
    const QString gbkFilter = QStringLiteral("GBK编码文件(*.txt)");
    QString chosen;
    QFileDialog dialog(this, QStringLiteral("保存到文件(请注意选择适当的编码)"), LIB_GetEnv(13).toString());
    dialog.setObjectName(QStringLiteral("dlgFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // exportText asks about an existing file itself, so the dialog's own overwrite question is
    // turned off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({ gbkFilter, QStringLiteral("Unicode编码文件(*.txt)") });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportText(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter() == gbkFilter);
}
