/*
 * Stacks a framed row of radio buttons, an empty body layout and the OK and Cancel buttons in one
 * column; a derived dialog puts its own controls into the body. Only Cancel is connected here, so
 * OK has no effect until the derived dialog or its user connects it.
 */
#include "printing/ExpOptionDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ExpOptionDialog::ExpOptionDialog(
    const QString &caption, const QString &optionName, const QStringList &options, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    auto *row = new QHBoxLayout(m_frame);
    for (const QString &text : options) {
        m_options.append(new QRadioButton(text, m_frame));
        // The button is already in the list, so size() - 1 is its own index, the same number that
        // option() and checkedOption() use.
        m_options.last()->setObjectName(QStringLiteral("%1_%2").arg(optionName).arg(m_options.size() - 1));
        row->addWidget(m_options.last());
    }
    layout->addWidget(m_frame);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    auto *buttons = new QHBoxLayout;
    m_cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    layout->addLayout(buttons);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int ExpOptionDialog::checkedOption() const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i]->isChecked())
            return i;
    return -1;
}

void ExpOptionDialog::setInputsEnabled(bool on)
{
    // The frame takes its option buttons with it, as a disabled parent disables its children.
    m_frame->setEnabled(on);
    m_cmdOK->setEnabled(on);
    m_cmdCancel->setEnabled(on);
}
