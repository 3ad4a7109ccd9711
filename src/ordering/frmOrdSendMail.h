#pragma once
// "发送邮件订单": the order mail of one catalogue to its supplier, modal. Confirming
// queues one mail row with the catalogue's items attached as a workbook; the library's
// mail service sends it. A refusal or a failure keeps the dialog open with what was typed.

#include <QDialog>

class FlexGrid;
struct OrdMailPreset;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmOrdSendMail : public QDialog
{
public:
    explicit frmOrdSendMail(QWidget *parent = nullptr);

    QString sPubl; // the catalogue's supplier
    QString sYear; // its year batch as stored

    QGroupBox *fraMail = nullptr;
    QLineEdit *txtTo = nullptr, *txtFrom = nullptr, *txtSubject = nullptr;
    QPlainTextEdit *txtBody = nullptr;
    QCheckBox *chkCopy = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
    FlexGrid *flxOrdDetail = nullptr; // the attachment's rows

    // The recipient (when known), the subject and the body the mail starts with.
    void setPreset(const OrdMailPreset &preset);
    // The body as it is queued, its lines ending in CR LF.
    QString bodyText() const;

    // The key of the mail queued by the last confirm; empty until one was.
    QString queuedId() const { return m_queuedId; }

private:
    void cmdOk_Click();

    QString m_queuedId;
};
