#pragma once
// The arrival notice composer: recipient, sender, subject and the notice text, which OK builds
// anew from the ticked issues the worker sees in the first-read document, one line and
// contents link per issue. OK queues the mail and records the notices of the ticked issues
// not yet notified, both in one transaction; Cancel queues and records nothing. A notice
// carries no attachment.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmFirstReadDetail;

class frmFirstSendMail : public QDialog
{
public:
    explicit frmFirstSendMail(frmFirstReadDetail *detail, QWidget *parent = nullptr);

    QLineEdit *txtTo = nullptr, *txtFrom = nullptr, *txtSubject = nullptr;
    QPlainTextEdit *txtBody = nullptr;
    QCheckBox *chkToMe = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // The key of the mail queued; empty until OK has queued one.
    QString queuedMailId() const { return m_strMailId; }

    void cmdOk_Click();

private:
    frmFirstReadDetail *m_detail;
    QString m_strMailId;
};
