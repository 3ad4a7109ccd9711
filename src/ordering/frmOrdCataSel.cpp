/*
 * Asks for a distributor and a year batch and saves them as a new order catalogue or as the new
 * key of an existing one. The caller sets the mode and the key fields, then calls load(), which
 * fills the boxes from them. The OK button runs save(), which leaves the dialog open unless the
 * catalogue was stored. The outcome is also kept in the global g_blnOK, which is true only after a
 * successful save.
 */
#include "ordering/frmOrdCataSel.h"

#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "ordering/OrdCataEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

frmOrdCataSel::frmOrdCataSel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdCataSel"));
    setWindowTitle(QStringLiteral("订购目录"));
    txtPubl = new QComboBox(this);
    txtPubl->setObjectName(QStringLiteral("txtPubl"));
    txtCataNo = new QLineEdit(this);
    txtCataNo->setObjectName(QStringLiteral("txtCataNo"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("发行商："), txtPubl);
    form->addRow(QStringLiteral("年度批次：(YYYY-MM)"), txtCataNo);
    cmdOk = new QPushButton(QStringLiteral("新增(&N)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    // Enabled only while the batch box holds text; the textChanged connection below keeps this up
    // to date.
    cmdOk->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(txtCataNo, &QLineEdit::textChanged, this,
        [this](const QString &t) { cmdOk->setEnabled(!t.isEmpty()); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // a cancel and a close through the frame alike
    connect(this, &QDialog::rejected, this, [] { g_blnOK = false; });
}

bool frmOrdCataSel::load()
{
    // Cleared at the start, so that an earlier success is not taken for this dialog's result.
    g_blnOK = false;
    LIB_CenterForm(this, 0);
    txtPubl->clear();
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return true;
    }
    // Entries are added in the order of g_varPublisher, because chosenPublCode uses the box
    // position as the row of that table.
    for (int r = 0; r < g_varPublisher.rowCount; ++r)
        txtPubl->addItem(g_varPublisher.text(1, r));
    txtPubl->setCurrentIndex(intFindCodeRow(g_varPublisher, m_strPublcode).toInt());
    if (intLoadMode == 0) {
        cmdOk->setText(QStringLiteral("新增(&N)"));
        txtCataNo->clear();
    } else {
        cmdOk->setText(QStringLiteral("修改(&U)"));
        // In re-date mode the batch is read from the database, so a catalogue that no longer
        // exists leaves the box empty.
        g_strSQL = QStringLiteral(
            "select peri_ord_year from m_peri_ord_lst where peri_ord_year=%1 and publ_code=%2")
                       .arg(LIB_SqlStr(m_strAsordCataNo), LIB_SqlStr(m_strPublcode));
        DbResult row;
        if (LIB_DB_Select(g_strSQL, row) != 0) {
            LIB_ShowError();
            return false;
        }
        // The stored batch gets a dash after the year: 202401 is shown as 2024-01.
        txtCataNo->setText(
            row.rowCount > 0 ? row.text(0, 0).left(4) + u'-' + row.text(0, 0).mid(4) : QString());
    }
    // Set here as well, since textChanged is not sent when the new text equals the old one.
    cmdOk->setEnabled(!txtCataNo->text().isEmpty());
    // The focus is set from the event loop, once the present call has returned; the box as context
    // drops the call if it is destroyed first.
    QTimer::singleShot(0, txtCataNo, [box = txtCataNo] { box->setFocus(); });
    return true;
}

QString frmOrdCataSel::chosenPublCode() const
{
    const int row = txtPubl->currentIndex();
    // Nothing chosen gives position -1, and a position beyond the table is refused as well.
    return row >= 0 && row < g_varPublisher.rowCount ? g_varPublisher.text(0, row) : QString();
}

QString frmOrdCataSel::typedBatch() const
{
    return strOrdStoredBatch(txtCataNo->text());
}

void frmOrdCataSel::save()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A re-date passes the old distributor and batch along with the new ones; a new catalogue
    // passes both old values empty.
    const OrdCataSave r = intSaveOrdCata(intLoadMode == 1 ? m_strPublcode : QString(),
        intLoadMode == 1 ? m_strAsordCataNo : QString(), chosenPublCode(), txtCataNo->text());
    QApplication::restoreOverrideCursor();
    // Any other result keeps the dialog open with what was typed, so the user can correct it.
    if (r != OrdCataSave::Saved)
        return;
    // Accepting does not send rejected(), whose handler would set the flag back to false.
    g_blnOK = true;
    hide();
    done(QDialog::Accepted);
}
