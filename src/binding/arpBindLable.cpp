/*
 * Lays out the binding slips of a batch through a print engine and shows them in a modal dialog
 * with a preview. The caller fills the public data fields and then calls runReport, which draws
 * the pages into the engine. The preview, printing and the RTF export all work from that same
 * engine, so they need a finished layout. The dialog also keeps two page lists for moving back and
 * forward, which are emptied when the report is laid out again.
 */
#include "binding/arpBindLable.h"

#include "foundation/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/PrintPreview.h"
#include "printing/ExportHandOver.h"
#include "printing/RtfExport.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 500;
constexpr int kMarginTopBottom = 720;
constexpr int kHeaderHeight = 930;
constexpr int kDetailHeight = 2085;
constexpr int kPageFooterHeight = 285;
constexpr int kReportFooterHeight = 525;
constexpr int kRightSlip = 5327; // the right frame
constexpr int kRightCells = 5492; // the right slip's cells from the left slip's

QFont slipFont(double points = 9, bool bold = false)
{
    QFont f(QStringLiteral("SimSun"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void text(PrintEngine &e, int x0, int y0, int x, int y, int w, int h, const QString &t,
    Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    e.textBox(QRect(x0 + x, y0 + y, w, h), t, a, slipFont());
}

// One slip of a volume; dx 0 for the left slip, kRightCells for the right one.
void slip(PrintEngine &e, int x0, int y0, int dx, const BindSlip &s)
{
    // The columns join without gaps: 177 + 815 = 992, 992 + 1795 = 2787 and 2787 + 804 = 3591. The
    // title cell and the right-hand values end on the same line, as 992 + 4039 and 3591 + 1440 are
    // both 5031. A changed width has to be carried through the others.
    const int cap = 815, val = 4039, half = 1795, qcap = 804, qval = 1440;
    const int left = 177 + dx, vx = 992 + dx, qx = 2787 + dx, qvx = 3591 + dx;
    text(e, x0, y0, left, 177, cap, 260, QStringLiteral("装订名"));
    text(e, x0, y0, vx, 177, val, 260, s.Title);
    text(e, x0, y0, left, 437, cap, 272, QStringLiteral("装订号"));
    text(e, x0, y0, vx, 437, half, 272, s.BindNo);
    text(e, x0, y0, qx, 437, qcap, 272, QStringLiteral("期数"));
    text(e, x0, y0, qvx, 437, qval, 272, s.Qty);
    text(e, x0, y0, left, 709, cap, 271, QStringLiteral("卷期信息"));
    text(e, x0, y0, vx, 709, half, 271, s.Range);
    text(e, x0, y0, qx, 709, qcap, 271, QStringLiteral("年度"));
    text(e, x0, y0, qvx, 709, qval, 271, s.Years);
    text(e, x0, y0, left, 980, cap, 272, QStringLiteral("说明"));
    text(e, x0, y0, vx, 980, half, 272, s.Remark);
    text(e, x0, y0, qx, 1004, qcap, 272, QStringLiteral("索书号"));
    text(e, x0, y0, qvx, 1004, qval, 272, s.CallNo);
    // Code 39 needs an asterisk as start and stop sign and has no small letters, hence the upper
    // case.
    e.barcode39(QRect(x0 + 177 + dx - (dx ? 12 : 0), y0 + 1287, 4406, 626), u'*' + s.BindNo.toUpper() + u'*');
}

} // namespace

void subLayBindSlips(PrintEngine &e, const QList<BindSlip> &slips, const QString &binder,
    const QString &batchNo, const QString &date)
{
    // Paper and margins are set before the document starts, since the positions below are worked
    // out from them.
    e.setPaperSize(PrintPaperA4);
    e.setOrientation(PrintPortrait);
    e.setMarginLeft(kMargin);
    e.setMarginRight(kMargin);
    e.setMarginTop(kMarginTopBottom);
    e.setMarginBottom(kMarginTopBottom);
    e.setHeader(QString());
    e.setFooter(QString());
    e.startDoc();
    const int x0 = e.marginLeft();
    int y = e.marginTop();
    // Lowest line for the body; the page footer is drawn from here. With an A4 height of 16838
    // twips it is 16838 - 720 - 285 = 15833. The first page then starts its rows at 1650 and takes
    // six of them, and a following page starts at 720 and takes seven.
    const int bottom = e.pageHeight() - e.marginBottom() - kPageFooterHeight;
    e.textBox(QRect(x0 + 4039, y + 71, 5244, 354), QStringLiteral("装 订 随 书 单"),
        Qt::AlignLeft | Qt::AlignVCenter, slipFont(14.5, true));
    text(e, x0, y, 90, 540, 900, 270, QStringLiteral("装订商:"));
    text(e, x0, y, 1080, 540, 2880, 270, binder);
    text(e, x0, y, 4410, 540, 900, 270, QStringLiteral("装订批次:"));
    text(e, x0, y, 5400, 540, 1710, 270, batchNo);
    text(e, x0, y, 7650, 540, 990, 270, QStringLiteral("制表日期:"));
    text(e, x0, y, 8730, 540, 1440, 270, date);
    y += kHeaderHeight;
    for (qsizetype k = 0; k < slips.size(); k += 2) {
        // A row is not split. If its full height does not fit, it moves to a new page, which has
        // no report header.
        if (y + kDetailHeight > bottom) {
            e.newPage();
            y = e.marginTop();
        }
        // both frames stand, also beside an odd last volume
        e.rectBox(QRect(x0, y, 5325, 2085));
        e.rectBox(QRect(x0 + kRightSlip, y, 5327, 2091));
        slip(e, x0, y, 0, slips[k]);
        if (k + 1 < slips.size())
            slip(e, x0, y, kRightCells, slips[k + 1]);
        y += kDetailHeight;
    }
    if (y + kReportFooterHeight > bottom) {
        e.newPage();
        y = e.marginTop();
    }
    text(e, x0, y, 270, 90, 900, 270, QStringLiteral("合计 :"));
    text(e, x0, y, 1440, 90, 2700, 270, QString::number(slips.size()));
    // The number of pages is known after the total is placed, as the total may itself need a new
    // page. The footers are therefore added in a second pass over the finished pages.
    const int pages = e.pageCount();
    const int fy = bottom;
    for (int p = 1; p <= pages; ++p) {
        e.startOverlay(p);
        text(e, x0, fy, 6300, 0, 270, 270, QStringLiteral("第"));
        text(e, x0, fy, 6570, 0, 990, 270, QString::number(p), Qt::AlignCenter);
        text(e, x0, fy, 7650, 0, 720, 270, QStringLiteral("页 , 共"));
        text(e, x0, fy, 8370, 0, 990, 270, QString::number(pages), Qt::AlignCenter);
        text(e, x0, fy, 9360, 0, 360, 270, QStringLiteral("页"));
        e.endOverlay();
    }
    e.endDoc();
}

arpBindLable::arpBindLable(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("arpBindLable"));
    setWindowTitle(QStringLiteral("装订随书单"));
    setModal(true);
    m_bar = new QToolBar;
    m_bar->setObjectName(QStringLiteral("tbReport"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_preview = new PrintPreview(m_engine);
    m_preview->setObjectName(QStringLiteral("arvReport"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_bar);
    box->addWidget(m_preview, 1);
    const auto add = [this](const QString &caption, const std::function<void()> &fn) {
        QAction *a = m_bar->addAction(caption);
        connect(a, &QAction::triggered, this, fn);
    };
    add(QStringLiteral("打印"), [this] { m_engine.print(this, true); });
    add(QStringLiteral("缩小"), [this] { m_preview->zoomOut(); });
    add(QStringLiteral("放大"), [this] { m_preview->zoomIn(); });
    add(QStringLiteral("上一页"), [this] { goToPage(m_preview->currentPage() - 1, true); });
    add(QStringLiteral("下一页"), [this] { goToPage(m_preview->currentPage() + 1, true); });
    // Back and forward pass the current page to the other list and go without remembering. After
    // 1, 2, 3 by the next-page tool the back list is 1, 2; going back shows 2 and leaves 1 in the
    // back list and 3 in the forward list.
    add(QStringLiteral("后退"), [this] {
        if (m_back.isEmpty())
            return;
        m_forward << m_preview->currentPage();
        goToPage(m_back.takeLast(), false);
    });
    add(QStringLiteral("前进"), [this] {
        if (m_forward.isEmpty())
            return;
        m_back << m_preview->currentPage();
        goToPage(m_forward.takeLast(), false);
    });
    // The caption is also the key that subOnReportToolBarClick compares, so the two places must be
    // spelled alike.
    for (const char *const name : { "输出到文件...", "打印设置", "关闭" }) {
        const QString caption = QString::fromUtf8(name);
        add(caption, [this, caption] { subOnReportToolBarClick(caption); });
    }
    resize(900, 700);
}

QAction *arpBindLable::tool(const QString &caption) const
{
    for (QAction *a : m_bar->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Pages outside the report and the current page are ignored before the lists are touched, so a
// click on next at the last page leaves no entry. A remembered move clears the forward list, as in
// a browser.
void arpBindLable::goToPage(int page, bool remember)
{
    if (page < 1 || page > m_preview->pageCount() || page == m_preview->currentPage())
        return;
    if (remember) {
        m_back << m_preview->currentPage();
        m_forward.clear();
    }
    m_preview->setCurrentPage(page);
}

// The page lists go because their numbers belong to the former layout. The preview is refreshed
// last, when the engine holds the new pages.
void arpBindLable::runReport()
{
    subLayBindSlips(m_engine, varData, strBinder, strBatchNo, strDate);
    m_back.clear();
    m_forward.clear();
    m_preview->updatePreview();
}

// Writes the pages the engine holds at this moment, so runReport must have run. A failure is
// reported here, which is why the toolbar handler can drop the result.
bool arpBindLable::exportRtf(const QString &path)
{
    QString error;
    if (LIB_WriteRtf(m_engine, path, &error))
        return true;
    platform::showMessageBox(platform::MsgIcon::Warning, error, windowTitle());
    return false;
}

void arpBindLable::subOnReportToolBarClick(const QString &caption)
{
    if (caption == QStringLiteral("输出到文件...")) {
        const QString path = askSaveFileName(this, QStringLiteral("cmnDlg"), QStringLiteral("输出到文件"),
            QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("rtf"));
        // An empty path means that no file was chosen.
        if (!path.isEmpty())
            (void)exportRtf(path);
    } else if (caption == QStringLiteral("打印设置")) {
        if (m_engine.printerSetupDialog(this))
            runReport();
    } else if (caption == QStringLiteral("关闭")) {
        accept();
    }
}
