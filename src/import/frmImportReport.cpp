/*
 * Shows the outcome of an import run: the counts in one sentence, the failure lines in a read-only
 * box and a note on the log. The constructor fills everything once from the run result and keeps
 * no reference to it, so later changes to the result do not show. strImportCounts builds the
 * counts sentence apart from the dialog, so other callers get the same wording.
 */
#include "import/frmImportReport.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QString strImportCounts(const ImportRunResult &result)
{
    return QStringLiteral("转入 %1 条，失败 %2 条。").arg(result.stored).arg(result.failures.size());
}

frmImportReport::frmImportReport(
    const QString &title, const ImportRunResult &result, const QString &logPath, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportReport"));
    setWindowTitle(title);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // The sentence speaks of errors whatever the result holds, so the dialog fits a run with at
    // least one failure. With 12 stored and 3 failures it ends in "转入 12 条，失败 3 条。".
    m_result = new QLabel(QStringLiteral("转入完成，中间有错误！") + strImportCounts(result), this);
    m_result->setObjectName(QStringLiteral("lblResult"));
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(m_result, 1);
    m_failures = new QPlainTextEdit(this);
    m_failures->setObjectName(QStringLiteral("txtFailures"));
    m_failures->setReadOnly(true);
    m_failures->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_failures->setPlainText(result.failures.join(u'\n'));
    // An empty path means that no log was written; a given path is shown without checking the
    // file.
    m_log = new QLabel(logPath.isEmpty()
            ? QStringLiteral("转入日志未能写入。")
            : QStringLiteral("这些记录也已写入转入日志 %1。").arg(QDir::toNativeSeparators(logPath)),
        this);
    m_log->setObjectName(QStringLiteral("lblLog"));
    m_log->setWordWrap(true);
    m_log->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(new QLabel(QStringLiteral("转入失败的记录："), this));
    layout->addWidget(m_failures, 1);
    layout->addWidget(m_log);
    layout->addLayout(buttons);
    resize(560, 360);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}
