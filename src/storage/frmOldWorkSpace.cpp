/*
 * Lets the user pick one of a worker's workspaces or type a new one, and hands the name back in
 * m_strWorkSpace. intLoad has to run before the dialog is shown: it reads the workers into
 * m_varWorkers, whose rows stay in step with the entries of cmbWorker. Choosing another worker
 * reads that worker's workspaces. OK takes a listed name as it is and creates an unlisted one for
 * the logged-in worker.
 */
#include "storage/frmOldWorkSpace.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "platform/MessageBox.h"
#include "storage/StorageBusy.h"
#include "storage/WorkSpaceData.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

frmOldWorkSpace::frmOldWorkSpace(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOldWorkSpace"));
    setWindowTitle(QStringLiteral("加入工作区"));
    cmbWorker = named(new QComboBox, "cmbWorker");
    cmbWorkSpace = named(new QComboBox, "cmbWorkSpace");
    cmbWorkSpace->setEditable(true);
    // Enter must not add the typed text to the list, or cmdOK_Click would find it there and return
    // it as an existing workspace without creating it.
    cmbWorkSpace->setInsertPolicy(QComboBox::NoInsert);
    cmdOK = named(new QPushButton(QStringLiteral("确认(&O)")), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("取消(&C)")), "cmdCancel");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("工作人员："), cmbWorker);
    form->addRow(QStringLiteral("工作区："), cmbWorkSpace);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmbWorker, &QComboBox::currentIndexChanged, this, [this] { cmbWorker_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

int frmOldWorkSpace::intLoad()
{
    m_varWorkers = DbResult();
    {
        const QSignalBlocker quiet(cmbWorker);
        cmbWorker->clear();
    }
    cmbWorkSpace->clear();
    if (intLoadWorkSpaceWorkers(g_strUserNo, m_varWorkers) != 0) {
        m_varWorkers = DbResult();
        LIB_ShowError();
        return 0;
    }
    int user = -1;
    {
        // The first addItem would select row 0 and read that worker's workspaces. With signals
        // held back, the call below reads once, for the logged-in worker; if that worker is not
        // listed, the index is -1 and nothing is read.
        const QSignalBlocker quiet(cmbWorker);
        for (int i = 0; i < m_varWorkers.rowCount; ++i) {
            cmbWorker->addItem(m_varWorkers.text(1, i));
            if (m_varWorkers.text(0, i) == g_strUserNo)
                user = i;
        }
        cmbWorker->setCurrentIndex(user);
    }
    cmbWorker_Click();
    return 0;
}

void frmOldWorkSpace::showEvent(QShowEvent *e)
{
    // A name left from an earlier showing must not survive a close by Esc or the title bar, which
    // does not pass through cmdCancel_Click.
    m_strWorkSpace.clear();
    QDialog::showEvent(e);
}

bool frmOldWorkSpace::chosenIsUser() const
{
    const int at = cmbWorker->currentIndex();
    return at >= 0 && at < m_varWorkers.rowCount && m_varWorkers.text(0, at) == g_strUserNo;
}

void frmOldWorkSpace::cmbWorker_Click()
{
    const int at = cmbWorker->currentIndex();
    if (at < 0 || at >= m_varWorkers.rowCount)
        return;
    QStringList names;
    if (intLoadWorkSpaces(m_varWorkers.text(0, at), chosenIsUser(), names) != 0) {
        LIB_ShowError();
        return;
    }
    cmbWorkSpace->clear();
    cmbWorkSpace->addItems(names);
    // addItems on an emptied box selects its first entry; undoing that makes an OK without a
    // choice end in the warning.
    cmbWorkSpace->setCurrentIndex(-1);
    cmbWorkSpace->setEditText(QString());
}

void frmOldWorkSpace::cmdOK_Click()
{
    const QString name = cmbWorkSpace->currentText();
    if (name.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Warning, QStringLiteral("没有选择工作区。"), windowTitle());
        return;
    }
    // a name of the list, typed or chosen, is that workspace
    if (cmbWorkSpace->findText(name, Qt::MatchExactly) >= 0) {
        m_strWorkSpace = name;
        accept();
        return;
    }
    // The name is not in the list, so it would have to be created, and the creation below is under
    // g_strUserNo whichever worker is chosen.
    if (!chosenIsUser()) {
        platform::showMessageBox(
            platform::MsgIcon::Warning, QStringLiteral("不能在其他工作人员下增加工作区。"), windowTitle());
        return;
    }
    int status = 0;
    {
        const StorageHourglass busy;
        status = intCreateWorkSpace(name, g_strUserNo, LIB_GetEnv(1).toString());
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    m_strWorkSpace = name;
    accept();
}

void frmOldWorkSpace::cmdCancel_Click()
{
    m_strWorkSpace.clear();
    reject();
}
