/*
 * Runs a text search over a list that a subclass supplies: the dialog collects the text and
 * options, intFindRow does the scanning and showFound presents a hit. Enter in the text box and
 * the find button both lead to findNext, which stores the text in the history before it searches.
 * m_blnFound carries over from one search to the next and decides which message a miss gives.
 */
#include "catalog/FindTextDialog.h"

#include "foundation/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

FindTextDialog::FindTextDialog(QWidget *owner, const QString &name)
    : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("查找文本"));
    auto *lblCaption = new QLabel(QStringLiteral("查找内容(&F)："), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    // Keeps Enter from adding the raw text to the list; subAddFindHistory does this after the
    // trimming and the duplicate check.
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
    // Enter in the text box runs one search, not a second one through a default button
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
    // Blanks alone leave the button disabled. Enter in the text box does not go through the
    // button, so findNext makes the same test again.
    const auto enable = [this] { cmdFind->setEnabled(!cmbValue->currentText().trimmed().isEmpty()); };
    connect(cmbValue, &QComboBox::editTextChanged, this, enable);
    connect(cmbValue, &QComboBox::activated, this, enable);
    connect(cmbValue->lineEdit(), &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { findNext(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::hide);
}

void FindTextDialog::subAddFindHistory(const QString &value)
{
    // The look-up respects case, so "abc" and "ABC" become two entries.
    if (cmbValue->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        cmbValue->addItem(value);
        cmbValue->setCurrentText(value);
    }
}

void FindTextDialog::findNext()
{
    const QString value = cmbValue->currentText().trimmed();
    if (value.isEmpty())
        return;
    subAddFindHistory(value);
    const int row = intFindRow(value, optWay[1]->isChecked(), chkWhole->isChecked(), chkCase->isChecked());
    // Without a list nothing was searched, so m_blnFound keeps its value.
    if (row == 0)
        return;
    if (row > 0) {
        m_blnFound = true;
        showFound(row);
        return;
    }
    // After a hit, a miss says that the area has been searched; clearing the flag below makes a
    // further miss say that the text was not found.
    LIB_MsgBox(m_blnFound ? QStringLiteral("I已搜索指定区域！") : QStringLiteral("I未找到搜索文本！"));
    m_blnFound = false;
}
