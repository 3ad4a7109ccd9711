/*
 * Lets the user pick one table name out of several. LIB_ChooseTable settles an empty or
 * single-name list without a dialog; otherwise it fills the shared dialog, runs it and reads the
 * answer from it afterwards. The buttons, a double click and Escape end in choose, which hides the
 * dialog with its list intact. Closing from the title bar counts as cancelling and marks the
 * dialog for deletion, which LIB_ChooseTable carries out once it has read the list.
 */
#include "import/frmCataMarcTableList.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the dialog is deleted, so that shared() makes a new one instead of
// returning a dead pointer.
QPointer<frmCataMarcTableList> g_tableList;

} // namespace

frmCataMarcTableList *frmCataMarcTableList::shared()
{
    if (!g_tableList)
        g_tableList = new frmCataMarcTableList;
    return g_tableList;
}

frmCataMarcTableList::frmCataMarcTableList(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCataMarcTableList"));
    setWindowTitle(QStringLiteral("征订数据转入"));
    setModal(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstTables"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ok = new QPushButton(QStringLiteral("确认(&O)"), this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(320, 260);
    connect(m_ok, &QPushButton::clicked, this, [this] { choose(false); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { choose(true); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { choose(false); });
}

// Hiding a modal dialog ends its exec(); the answer travels in blnCancel, not in exec()'s result.
void frmCataMarcTableList::choose(bool cancel)
{
    blnCancel = cancel;
    hide();
}

void frmCataMarcTableList::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // the arrow keys move in the list at once, also when the dialog comes back
    m_list->setFocus();
}

void frmCataMarcTableList::closeEvent(QCloseEvent *e)
{
    blnCancel = true;
    // Only a mark: LIB_ChooseTable still reads the list after exec() returns.
    m_dropAfterUse = true;
    e->accept();
}

void frmCataMarcTableList::keyPressEvent(QKeyEvent *e)
{
    // QDialog's own handling of Escape would close the dialog without setting blnCancel, and the
    // selected table would pass for a choice.
    if (e->key() == Qt::Key_Escape) {
        choose(true);
        return;
    }
    QDialog::keyPressEvent(e);
}

std::optional<QString> LIB_ChooseTable(const QStringList &names)
{
    if (names.isEmpty())
        return std::nullopt;
    if (names.size() == 1)
        return names.first();
    frmCataMarcTableList *dialog = frmCataMarcTableList::shared();
    dialog->lstTables()->clear();
    dialog->lstTables()->addItems(names);
    dialog->lstTables()->setCurrentRow(0);
    // The dialog is shared, so the flag may still be set from an earlier cancelled use.
    dialog->blnCancel = false;
    dialog->exec();
    const bool cancelled = dialog->blnCancel;
    const QListWidgetItem *item = dialog->lstTables()->currentItem();
    const QString chosen = item ? item->text() : QString();
    if (dialog->closedByTitleBar())
        dialog->deleteLater();
    if (cancelled || chosen.isEmpty())
        return std::nullopt;
    return chosen;
}
