#include "catalog/frmCataFmtFreq.h"

#include "catalog/CatalogueTools.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataTree.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SerialHelpers.h"
#include "foundation/WindowHelpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kRemarkCol = 0, kCountCol = 1, kTickCol = 2, kFreqCol = 3;
}

frmCataFmtFreq::frmCataFmtFreq(frmCataLog *owner, QWidget *parent)
    : QDialog(parent)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmCataFmtFreq"));
    setWindowTitle(QStringLiteral("规范出版频率和价格"));
    spdFormat = new QTableWidget(0, 4, this);
    spdFormat->setObjectName(QStringLiteral("spdFormat"));
    spdFormat->setHorizontalHeaderLabels({ QStringLiteral("说明频率"), QStringLiteral("种数"),
        QStringLiteral("是否转换"), QStringLiteral("出版频率") });
    spdFormat->horizontalHeader()->setSectionResizeMode(kRemarkCol, QHeaderView::Stretch);
    spdFormat->setStyleSheet(
        QStringLiteral("QTableWidget { selection-background-color: rgb(127, 159, 255); }"));
    cmdOK = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : { cmdOK, cmdCancel })
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spdFormat);
    layout->addLayout(buttons);
    resize(560, 360);
    connect(cmdOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spdFormat, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == kTickCol)
            ticked(item->row());
    });
}

void frmCataFmtFreq::load()
{
    LIB_CenterForm(this, 0);
    QSignalBlocker quiet(spdFormat);
    spdFormat->setRowCount(0);
    QVector<CataRemarkGroup> groups;
    if (intLoadRemarkGroups(strPublCode, strYear, groups) != 0)
        return;
    QStringList names;
    for (int r = 0; r < g_varPublFreq.rowCount; ++r)
        names << g_varPublFreq.text(1, r);
    spdFormat->setRowCount(int(groups.size()));
    for (int r = 0; r < groups.size(); ++r) {
        auto *remark = new QTableWidgetItem(groups[r].remark);
        auto *count = new QTableWidgetItem(QString::number(groups[r].count));
        for (QTableWidgetItem *locked : { remark, count })
            locked->setFlags(locked->flags() & ~Qt::ItemIsEditable);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Checked);
        spdFormat->setItem(r, kRemarkCol, remark);
        spdFormat->setItem(r, kCountCol, count);
        spdFormat->setItem(r, kTickCol, tick);
        auto *freq = new QComboBox;
        freq->addItems(names);
        freq->setCurrentIndex(-1);
        spdFormat->setCellWidget(r, kFreqCol, freq);
    }
}

void frmCataFmtFreq::ticked(int row)
{
    auto *freq = static_cast<QComboBox *>(spdFormat->cellWidget(row, kFreqCol));
    if (!freq)
        return;
    freq->setEnabled(spdFormat->item(row, kTickCol)->checkState() == Qt::Checked);
    freq->setCurrentIndex(-1);
}

void frmCataFmtFreq::confirm()
{
    if (spdFormat->rowCount() == 0)
        return;
    for (int r = 0; r < spdFormat->rowCount(); ++r) {
        if (spdFormat->item(r, kTickCol)->checkState() != Qt::Checked)
            continue;
        const int chosen = static_cast<QComboBox *>(spdFormat->cellWidget(r, kFreqCol))->currentIndex();
        if (chosen < 0) {
            LIB_MsgBox(QStringLiteral("E必须选择一种频率类型"));
            return;
        }
        const double n = dblGetIssueCount(g_varPublFreq.text(1, chosen));
        if (intSetRemarkFrequency(strPublCode, strYear, spdFormat->item(r, kRemarkCol)->text(),
                g_varPublFreq.text(0, chosen), n)
            != 0)
            return;
    }
    if (m_owner->tree()->intGetAsordDetl(strPublCode, strYear) == 0)
        m_owner->tree()->subShowSpread();
    LIB_MsgBox(QStringLiteral("ICM002"));
    accept();
}
