#include "catalog/frmCataFindText.h"

#include "catalog/CatalogueTools.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "foundation/Messages.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

frmCataFindText::frmCataFindText(frmCataLog *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmCataFindText"));
    setWindowTitle(QStringLiteral("查找文本"));
    auto *lblCaption = new QLabel(QStringLiteral("查找内容(&F)："), this);
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    cmbValue->setInsertPolicy(QComboBox::NoInsert);
    lblCaption->setBuddy(cmbValue);
    chkWhole = new QCheckBox(QStringLiteral("全字匹配(&O)"), this);
    chkWhole->setObjectName(QStringLiteral("chkWhole"));
    chkCase = new QCheckBox(QStringLiteral("区分大小写(&S)"), this);
    chkCase->setObjectName(QStringLiteral("chkCase"));
    auto *frame = new QGroupBox(QStringLiteral("方向"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    optWay[0] = new QRadioButton(QStringLiteral("向前"), frame);
    optWay[1] = new QRadioButton(QStringLiteral("向后"), frame);
    optWay[0]->setObjectName(QStringLiteral("optWay0"));
    optWay[1]->setObjectName(QStringLiteral("optWay1"));
    optWay[1]->setChecked(true);
    auto *way = new QHBoxLayout(frame);
    way->addWidget(optWay[0]);
    way->addWidget(optWay[1]);
    cmdFind = new QPushButton(QStringLiteral("查找下一个(&N)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : { cmdFind, cmdCancel })
        b->setAutoDefault(false);
    cmdFind->setEnabled(false);
    auto *grid = new QGridLayout(this);
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(cmbValue, 0, 1, 1, 2);
    grid->addWidget(cmdFind, 0, 3);
    grid->addWidget(chkWhole, 1, 0, 1, 2);
    grid->addWidget(frame, 1, 2, 2, 1);
    grid->addWidget(cmdCancel, 1, 3);
    grid->addWidget(chkCase, 2, 0, 1, 2);
    const auto enable = [this] { cmdFind->setEnabled(!cmbValue->currentText().trimmed().isEmpty()); };
    connect(cmbValue, &QComboBox::editTextChanged, this, enable);
    connect(cmbValue, &QComboBox::activated, this, enable);
    connect(cmbValue->lineEdit(), &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { findNext(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::hide);
}

void frmCataFindText::findNext()
{
    const bool whole = chkWhole->isChecked();
    const bool caseFold = chkCase->isChecked();
    const bool down = optWay[1]->isChecked();
    const QString value = cmbValue->currentText().trimmed();
    if (value.isEmpty())
        return;
    if (cmbValue->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        cmbValue->addItem(value);
        cmbValue->setCurrentText(value);
    }
    frmCataList *list = m_owner->m_frmCurCataList;
    if (!list)
        return;
    SpdGrid *g = list->spdBookInfo;
    const int row = intFindCellText([g](int c, int r) { return g->text(c, r); }, g->maxRows(), g->maxCols(),
        value, down, whole, caseFold, g->activeRow());
    if (row > 0) {
        m_blnFound = true;
        m_owner->m_intSpdPos = row;
        m_owner->subLocate(row, 0);
        return;
    }
    LIB_MsgBox(m_blnFound ? QStringLiteral("I已搜索指定区域！") : QStringLiteral("I未找到搜索文本！"));
    m_blnFound = false;
}
