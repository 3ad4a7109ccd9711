/*
 * Builds the widgets that mail dialogs have in common and checks the typed header texts. The
 * builders return plain structs of pointers whose widgets belong to the dialog or the frame, so
 * the caller places them in its own layout and must not delete them. With the copy box in the
 * button row, buildMailFrame comes first and its keepCopy is passed to buildMailButtons as the
 * leading widget.
 */
#include "foundation/MailComposer.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// maxLength: the width of the queue's column the text goes into
QLineEdit *lineBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Typing and pasting stop at this length, so a longer text is cut in the box.
    box->setMaxLength(maxLength);
    return box;
}

QPushButton *button(QDialog *dialog, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, dialog);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line box
    // could then press one.
    b->setAutoDefault(false);
    return b;
}

} // namespace

MailFrame buildMailFrame(
    QDialog *dialog, const QString &frameName, const QString &copyName, MailCopyPlace copyPlace)
{
    MailFrame m;
    m.frame = new QGroupBox(QStringLiteral("邮件信息"), dialog);
    m.frame->setObjectName(frameName);
    m.to = lineBox(m.frame, "txtTo", 400);
    m.from = lineBox(m.frame, "txtFrom", 200);
    m.subject = lineBox(m.frame, "txtSubject", 400);
    m.body = new QPlainTextEdit(m.frame);
    m.body->setObjectName(QStringLiteral("txtBody"));
    auto *form = new QFormLayout(m.frame);
    form->addRow(QStringLiteral("收件人："), m.to);
    form->addRow(QStringLiteral("发件人："), m.from);
    form->addRow(QStringLiteral("主题："), m.subject);
    form->addRow(QStringLiteral("正文："), m.body);
    const bool inFrame = copyPlace == MailCopyPlace::InFrame;
    // The parent follows the place, because a box left in the frame would not belong to the button
    // row's layout.
    m.keepCopy = new QCheckBox(QStringLiteral("发件人保留邮件副本"),
        inFrame ? static_cast<QWidget *>(m.frame) : static_cast<QWidget *>(dialog));
    m.keepCopy->setObjectName(copyName);
    // The null label keeps the box in the field column; the cast selects the widget overload of
    // addRow.
    if (inFrame)
        form->addRow(static_cast<QWidget *>(nullptr), m.keepCopy);
    return m;
}

MailButtons buildMailButtons(QDialog *dialog, QCheckBox *leading)
{
    MailButtons b;
    b.ok = button(dialog, QStringLiteral("确认(&O)"), "cmdOk");
    b.cancel = button(dialog, QStringLiteral("取消(&C)"), "cmdCancel");
    // Created without a parent, so the row belongs to the caller until it is added to a layout.
    b.row = new QHBoxLayout;
    if (leading)
        b.row->addWidget(leading);
    b.row->addStretch(1);
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    // Only cancel is wired here; the caller connects ok to its own check and sending.
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

QString strMailRefusal(const QString &from, const QString &to, const QString &subject)
{
    if (from.trimmed().isEmpty())
        return QStringLiteral("请输入完整的发信人信息！");
    if (to.trimmed().isEmpty())
        return QStringLiteral("请输入完整的收信人信息！");
    if (subject.trimmed().isEmpty())
        return QStringLiteral("请输入主题！");
    return QString();
}
