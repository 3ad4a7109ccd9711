/*
 * Shows a list of codes by name for the user to pick from, and can write the records of the picked
 * place to a text file. subFillList loads the list and clears blnCancel; once the dialog has
 * ended, blnCancel and chosenCode give the outcome. The buttons that end it, a double click and
 * Escape go through choose, which sets the flag before the dialog finishes. The export reads
 * m_strPublcode and m_strPeriOrdYear, so they have to be set beforehand, and it leaves the dialog
 * open.
 */
#include "ordering/frmOrdLocaPick.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "ordering/OrdPlaceMarc.h"
#include "platform/MessageBox.h"
#include "printing/ExportHandOver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCodeRole = Qt::UserRole;

QPushButton *button(QWidget *parent, const char *caption, const char *name)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The file to export into, asked again after a refused overwrite; empty when cancelled.
QString askExportFile(QWidget *parent)
{
    using namespace platform;
    // No goes round again for another name; an answer other than Yes or No gives up with an empty
    // path.
    for (;;) {
        const QString path = askSaveFileName(parent, QStringLiteral("dlgSave"), QStringLiteral("导出MARC"),
            QStringLiteral("文本文件(*.txt)"), QStringLiteral("txt"));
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

} // namespace

frmOrdLocaPick::frmOrdLocaPick(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdLocaPick"));
    setModal(true);
    auto *top = new QHBoxLayout(this);
    lstLocaLst = new QListWidget(this);
    lstLocaLst->setObjectName(QStringLiteral("lstLocaLst"));
    top->addWidget(lstLocaLst, 1);
    auto *side = new QVBoxLayout;
    cmdOK = button(this, "确认(&O)", "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = button(this, "取消(&C)", "cmdCancel");
    cmdExport = button(this, "导出MARC", "cmdExport");
    side->addWidget(cmdOK);
    side->addWidget(cmdCancel);
    side->addWidget(cmdExport);
    side->addStretch(1);
    top->addLayout(side);
    resize(360, 300);

    connect(cmdOK, &QPushButton::clicked, this, [this] { choose(false); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { choose(true); });
    connect(lstLocaLst, &QListWidget::itemDoubleClicked, this, [this] { choose(false); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
}

void frmOrdLocaPick::subFillList(const QStringList &codes)
{
    lstLocaLst->clear();
    for (const QString &code : codes) {
        // Passing the list as parent appends the item and hands over ownership, so the clear()
        // above deletes the items of the previous fill.
        auto *item = new QListWidgetItem(strGetLocaName(code), lstLocaLst);
        item->setData(kCodeRole, code);
    }
    if (lstLocaLst->count() > 0)
        lstLocaLst->setCurrentRow(0);
    blnCancel = false;
}

QString frmOrdLocaPick::chosenCode() const
{
    const QListWidgetItem *item = lstLocaLst->currentItem();
    return item ? item->data(kCodeRole).toString() : QString();
}

void frmOrdLocaPick::choose(bool cancel)
{
    blnCancel = cancel;
    // The base class has to be named: a plain reject() would run the override below, which calls
    // choose again without end.
    if (cancel)
        QDialog::reject();
    else
        QDialog::accept();
}

void frmOrdLocaPick::reject()
{
    choose(true);
}

void frmOrdLocaPick::closeEvent(QCloseEvent *event)
{
    blnCancel = true;
    QDialog::closeEvent(event);
}

void frmOrdLocaPick::cmdExport_Click()
{
    // with no entry chosen there is no place to export
    if (!lstLocaLst->currentItem())
        return;
    const QString place = chosenCode();
    // Override cursors stack, so every way out from here needs its own restoreOverrideCursor, the
    // cancelled file choice included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = askExportFile(this);
    if (path.isEmpty()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    PlaceMarcExport result;
    QString error;
    const int done = intExportPlaceMarc(m_strPublcode, m_strPeriOrdYear, place, path, result, &error);
    QApplication::restoreOverrideCursor();
    // For -2 the error state is filled in here from the text in error; other non-zero results go
    // straight to LIB_ShowError.
    if (done == -2)
        LIB_SetErrState(errFileWrite, 0, error, QStringLiteral("cmdExport_Click"));
    if (done != 0) {
        LIB_ShowError();
        return;
    }
    platform::showMessageBox(platform::MsgIcon::Information, strPlaceMarcDoneText(result), windowTitle());
}
