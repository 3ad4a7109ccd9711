/*
 * Builds a small modal dialog in code and hands its result back through a string reference taken
 * at construction. The caller must fill lblOldDate before the dialog is used, because OK reads the
 * old date from that label.
 */
#include "checkin/frmNewModifyDate.h"

#include "checkin/IssueDetailData.h"
#include "platform/DateBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// The reference is kept, not copied, so the caller's string must outlive the dialog.
frmNewModifyDate::frmNewModifyDate(QString &newDate, QWidget *parent)
    : QDialog(parent)
    , m_newDate(newDate)
{
    setObjectName(QStringLiteral("frmNewModifyDate"));
    setWindowTitle(QStringLiteral("修改签收日期"));
    setModal(true);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("原签收日期："), this), 0, 0);
    lblOldDate = new QLabel(this);
    lblOldDate->setObjectName(QStringLiteral("lblOldDate"));
    grid->addWidget(lblOldDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("新签收日期："), this), 1, 0);
    dtpNewDate = new platform::DateBox(this);
    dtpNewDate->setObjectName(QStringLiteral("dtpNewDate"));
    grid->addWidget(dtpNewDate, 1, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(cmdOk);
    row->addWidget(cmdCancel);
    grid->addLayout(row, 2, 0, 1, 2);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmNewModifyDate::cmdOk_Click()
{
    // Written before accept(), so the caller finds the value in place once the dialog closes.
    m_newDate = strMovedCheckInDate(dtpNewDate->date(), lblOldDate->text());
    accept();
}

// The caller's string is not touched here; it keeps what it held before the dialog opened.
void frmNewModifyDate::cmdCancel_Click()
{
    reject();
}
