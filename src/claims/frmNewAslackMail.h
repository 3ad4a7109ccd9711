#pragma once
// The claim letter "发送邮件催缺": recipient, sender, subject and body, and the ticked rows
// of the chosen supplier in the sheet that goes with the letter as a workbook. OK queues
// the letter as one row of the mail queue; Cancel queues nothing.

#include <QDialog>
#include <QList>
#include <QStringList>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmNewAslackMail : public QDialog
{
    Q_OBJECT
public:
    // rows: the claims grid's ticked rows (columns 0 to 25); supplier and supplierCode: the
    // name and the code of the entry chosen.
    frmNewAslackMail(const QList<QStringList> &rows, const QString &supplier, const QString &supplierCode,
        QWidget *parent = nullptr);

    QGroupBox *fraBack = nullptr;
    QLineEdit *txtTo = nullptr, *txtFrom = nullptr, *txtSubject = nullptr;
    QPlainTextEdit *txtBody = nullptr;
    QCheckBox *chkToMe = nullptr;
    FlexGrid *flxOrdDetail = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // The key of the row queued by the last OK; empty until one is.
    QString queuedId() const { return m_id; }
    // The workbook written for the letter.
    QString workbookPath() const;

    void cmdOk_Click();

private:
    void fillSheet();

    QList<QStringList> m_rows;
    QString m_supplier;
    QString m_supplierCode;
    QString m_id;
};
