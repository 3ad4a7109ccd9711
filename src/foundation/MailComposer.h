#pragma once
// The parts every mail composer shares: the "邮件信息" frame (recipient, sender, subject,
// body and the "发件人保留邮件副本" box), the 确认/取消 row, and the rule that refuses a
// mail before it is queued. Each composer adds what it attaches and how it queues.

#include <QString>

class QCheckBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

struct MailFrame
{
    QGroupBox *frame = nullptr;
    QLineEdit *to = nullptr, *from = nullptr, *subject = nullptr;
    QPlainTextEdit *body = nullptr;
    QCheckBox *keepCopy = nullptr;
};

// Where the "发件人保留邮件副本" box sits: under the body inside the frame, or (a child of
// the dialog, not yet laid out) at the head of the button row.
enum class MailCopyPlace { InFrame, InButtonRow };

// Creates the frame and its boxes txtTo, txtFrom, txtSubject, txtBody in that order (the
// tab order), each behind its caption "收件人：" … "正文："; frameName and copyName are the
// objectNames of the frame and of the copy box. The frame is not laid out in the dialog.
MailFrame buildMailFrame(
    QDialog *dialog, const QString &frameName, const QString &copyName, MailCopyPlace copyPlace);

struct MailButtons
{
    QHBoxLayout *row = nullptr;
    QPushButton *ok = nullptr, *cancel = nullptr;
};

// cmdOk "确认(&O)" and cmdCancel "取消(&C)", neither auto-default, at the right of a row led by
// `leading` when one is given; cancel rejects the dialog. The row is not laid out.
MailButtons buildMailButtons(QDialog *dialog, QCheckBox *leading = nullptr);

// The first refusal of the typed texts, judged trimmed: the sender, the recipient, the
// subject in that order; empty when the mail may go. The body may be empty.
QString strMailRefusal(const QString &from, const QString &to, const QString &subject);
