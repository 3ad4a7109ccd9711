/*
 * Shows a label document in a preview and sends it to the printer. The first show event picks the
 * remembered printer and lays out the labels; both setup dialogs lay them out again, as the page
 * size decides how many fit. Layout goes through PrintPage, which fills m_engine, and the engine's
 * docEnded signal refreshes the preview. In mode 0 the labels and parameters must be set before
 * the window is shown.
 */
#include "printing/frmBookMark.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

frmBookMark::frmBookMark(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBookMark"));
    setWindowTitle(QStringLiteral("书标打印(按F1键打印,F2键逐页打印)"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    layout->setMenuBar(m_menuBar);
    QMenu *setup = m_menuBar->addMenu(QStringLiteral("设置"));
    setup->setObjectName(QStringLiteral("mnuSetup"));
    QAction *pageSet = setup->addAction(QStringLiteral("页面设置"));
    pageSet->setObjectName(QStringLiteral("mnuPageSet"));
    connect(pageSet, &QAction::triggered, this, [this] {
        m_engine.pageSetupDialog(this);
        relayout();
    });
    QAction *printerSetup = setup->addAction(QStringLiteral("打印机设置"));
    printerSetup->setObjectName(QStringLiteral("mnuPrinterSetup"));
    connect(printerSetup, &QAction::triggered, this, [this] {
        m_engine.printerSetupDialog(this);
        relayout();
    });
    QAction *print = setup->addAction(QStringLiteral("打印"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    connect(print, &QAction::triggered, this, [this] { m_engine.print(this, true); });
    m_preview = new QPrintPreviewWidget(m_engine.printer(), this);
    m_preview->setObjectName(QStringLiteral("vspBookMark"));
    layout->addWidget(m_preview);
    m_engine.attachPreview(m_preview);
    connect(&m_engine, &PrintEngine::docEnded, m_preview, &QPrintPreviewWidget::updatePreview);
    resize(900, 700);
    // F1 and F2 act whichever control has the focus
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
        [this] { m_engine.print(this, true); });
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
        [this] { printPageByPage(); });
}

// Only builds the document; printing is left to the F1, F2 and menu handlers. When layoutLabels
// returns an error, no workload or log row is written.
bool frmBookMark::PrintPage()
{
    const QString error = spinelabels::layoutLabels(m_engine, m_params, m_labels, m_separator);
    if (!error.isEmpty()) {
        LIB_MsgBox(QStringLiteral("E") + error);
        return false;
    }
    const int labels = int(m_labels.size());
    // The labels print whatever becomes of the workload and log rows; a failure is told.
    if (LIB_AddWorkQty(QStringLiteral("210"), labels, labels * m_params.numPerItem, 0) != 0
        || LIB_WriteOperLog(QStringLiteral("20010"), {}, {}, {}, {}, {}, QString::number(labels)) != 0)
        LIB_ShowError();
    return true;
}

void frmBookMark::relayout()
{
    // Any other mode leaves the layout to an explicit PrintPage call.
    if (m_iMode != 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintPage();
    QApplication::restoreOverrideCursor();
}

void frmBookMark::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the messages and the layout, so that a later show event does not centre the
    // window or lay out again.
    m_loaded = true;
    LIB_CenterForm(this, 0);
    if (PrintEngine::installedPrinters().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E请确认是否正确安装了打印机。"));
        return;
    }
    const QString printer = LIB_UserSettings()->value(QStringLiteral("Settings/BookMarkPrinter")).toString();
    // The printer is chosen before relayout, because the layout reads the page size from the
    // engine.
    if (!printer.isEmpty())
        m_engine.setPrinterByName(printer);
    relayout();
}

int frmBookMark::printPageByPage()
{
    int printed = 0;
    for (int page = 1; page <= m_engine.pageCount(); ++page) {
        m_preview->setCurrentPage(page);
        // Cancel ends the run and keeps the count so far. A page that fails to print is not
        // counted, but the loop goes on to the next one.
        if (platform::showMessageBox(platform::MsgIcon::Information,
                QStringLiteral("请放好纸张后点击确定开始打印！"), windowTitle(),
                platform::MsgButtons::OkCancel, platform::MsgButton::Ok)
            != platform::MsgButton::Ok)
            break;
        if (m_engine.printPages(page, page))
            ++printed;
    }
    return printed;
}

int frmBookMark::previewPage() const
{
    return m_preview->currentPage();
}
