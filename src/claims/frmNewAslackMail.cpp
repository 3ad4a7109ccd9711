#include "claims/frmNewAslackMail.h"

#include "claims/ClaimsData.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/MailComposer.h"
#include "foundation/Messages.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/TableExport.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("发送邮件催缺");
constexpr int kSheetCols = 10;

void tell(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::None, text, kCaption);
}

} // namespace

frmNewAslackMail::frmNewAslackMail(
    const QList<QStringList> &rows, const QString &supplier, const QString &supplierCode, QWidget *parent)
    : QDialog(parent)
    , m_rows(rows)
    , m_supplier(supplier)
    , m_supplierCode(supplierCode)
{
    setObjectName(QStringLiteral("frmNewAslackMail"));
    setWindowTitle(kCaption);
    setModal(true);
    const MailFrame mail = buildMailFrame(
        this, QStringLiteral("fraBack"), QStringLiteral("chkToMe"), MailCopyPlace::InButtonRow);
    fraBack = mail.frame;
    txtTo = mail.to;
    txtFrom = mail.from;
    txtSubject = mail.subject;
    txtBody = mail.body;
    chkToMe = mail.keepCopy;
    flxOrdDetail = new FlexGrid(this);
    flxOrdDetail->setObjectName(QStringLiteral("flxOrdDetail"));
    const MailButtons buttons = buildMailButtons(this, chkToMe);
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;
    auto *top = new QVBoxLayout(this);
    top->addWidget(fraBack);
    top->addWidget(flxOrdDetail, 1);
    top->addLayout(buttons.row);
    resize(640, 520);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    fillSheet();
}

// The caption row 0 and one row per ticked row of the supplier chosen (by its code: two
// suppliers may share a name); the fixed column holds the order-line batch, which the
// workbook leaves out.
void frmNewAslackMail::fillSheet()
{
    const QList<QStringList> sheet = LIB_ClaimSheetRows(m_rows, m_supplierCode);
    const QStringList captions = LIB_ClaimSheetCaptions();
    flxOrdDetail->setCols(kSheetCols + 1);
    flxOrdDetail->setRows(int(sheet.size()) + 1);
    flxOrdDetail->setFixedRows(1);
    flxOrdDetail->setFixedCols(1);
    for (int c = 1; c <= kSheetCols; ++c)
        flxOrdDetail->setTextMatrix(0, c, captions[c - 1]);
    for (int r = 0; r < sheet.size(); ++r)
        for (int c = 0; c <= kSheetCols; ++c)
            flxOrdDetail->setTextMatrix(r + 1, c, sheet[r].value(c));
}

QString frmNewAslackMail::workbookPath() const
{
    return strClaimWorkbookPath(LIB_GetEnv(13).toString(), m_supplier);
}

void frmNewAslackMail::cmdOk_Click()
{
    const QString refusal = strMailRefusal(txtFrom->text(), txtTo->text(), txtSubject->text());
    if (!refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    ClaimLetter letter;
    letter.Supplier = m_supplier;
    letter.Email = txtTo->text();
    letter.Sender = txtFrom->text();
    letter.Subject = txtSubject->text();
    letter.Body = txtBody->toPlainText()
                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                      .replace(u'\n', QStringLiteral("\r\n"));
    QList<int> columns;
    for (int c = 1; c <= kSheetCols; ++c)
        columns << c;
    const tableexport::GridRows sheet(*flxOrdDetail, 1, columns);
    QString id;
    if (intQueueClaimLetter(letter, sheet, workbookPath(), &id) != 0) {
        const QString reason = LIB_ErrorReason(g_lngErrNo, g_strErrDesc);
        LIB_ClearErrState();
        LIB_MsgBox(QStringLiteral("E 发送邮件失败! ") + reason);
        return;
    }
    m_id = id;
    tell(QStringLiteral(" 发送邮件成功！"));
    accept();
}
