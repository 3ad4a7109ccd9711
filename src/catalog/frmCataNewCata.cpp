/*
 * Collects batch, deadline and remark of a distributor's catalogue and writes them to the
 * database. The caller sets the distributor code, the mode and, for an edit, the stored batch,
 * then calls load() before exec(), since the boxes are filled from those fields. OK runs the check
 * and the save, and a failure in either keeps the dialog open with its entries. The outcome
 * reaches the caller through the global g_blnOK, and a new header's values through the public
 * fields.
 */
#include "catalog/frmCataNewCata.h"

#include "catalog/CatalogueData.h"
#include "foundation/ErrorReport.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

frmCataNewCata::frmCataNewCata(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCataNewCata"));
    setWindowTitle(QStringLiteral("征订目录"));
    auto *form = new QFormLayout;
    const struct
    {
        QLineEdit **box;
        const char *name, *label;
    } boxes[] = { { &txtPubl, "txtPubl", "发行商：" }, { &txtCataNo, "txtCataNo", "年度批次：(YYYY-MM)" },
        { &txtAsordEndDate, "txtAsordEndDate", "征订截至日期：" }, { &txtRemark, "txtRemark", "说明：" } };
    for (const auto &b : boxes) {
        *b.box = new QLineEdit(this);
        (*b.box)->setObjectName(QString::fromLatin1(b.name));
        form->addRow(QString::fromUtf8(b.label), *b.box);
    }
    txtPubl->setReadOnly(true);
    txtPubl->setFocusPolicy(Qt::NoFocus);
    txtRemark->setMaxLength(100); // the catalogue's remark
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk->setAutoDefault(false);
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
    // closing through the frame counts as Cancel
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Callers test g_blnOK after exec(), not its return value, so leaving without a save must
    // reset a true left by an earlier dialog.
    connect(this, &QDialog::rejected, this, [] { g_blnOK = false; });
}

bool frmCataNewCata::load()
{
    txtPubl->setText(strGetPublName(m_strPublcode));
    if (intLoadMode == 0) {
        for (QLineEdit *b : { txtCataNo, txtAsordEndDate, txtRemark })
            b->clear();
        // Clearing a box that is already empty emits no textChanged, so that handler cannot be
        // relied on to switch OK off here.
        cmdOk->setEnabled(false);
        return true;
    }
    DbResult r;
    g_strSQL
        = QStringLiteral("select publ_code, publ_year_month, asord_end_date, remark from peri_asord_cata "
                         "where publ_year_month=%1 and publ_code=%2")
              .arg(LIB_SqlStr(m_strAsordCataNo), LIB_SqlStr(m_strPublcode));
    if (LIB_DB_Select(g_strSQL, r) != 0) {
        LIB_ShowError();
        return false;
    }
    if (r.rowCount == 0) {
        cmdOk->setEnabled(false);
        return true;
    }
    // text() takes the column first, then the row. The stored batch is shown in its node form, and
    // save() converts it back with strStoredYearBatch().
    txtCataNo->setText(strCataNodeText(r.text(1, 0)));
    txtAsordEndDate->setText(r.text(2, 0));
    txtRemark->setText(r.text(3, 0));
    cmdOk->setEnabled(true);
    return true;
}

int frmCataNewCata::intValidData()
{
    // The check works on a local copy that goes back into the box once it passes, so save() stores
    // the deadline as the check left it.
    QString deadline = txtAsordEndDate->text();
    if (intValidCataHeader(txtCataNo->text(), deadline) != 0)
        return -1;
    txtAsordEndDate->setText(deadline);
    return 0;
}

void frmCataNewCata::save()
{
    if (intValidData() != 0) {
        LIB_MsgBox(QStringLiteral("ELT284"));
        return;
    }
    const QString batch = strStoredYearBatch(txtCataNo->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The old batch goes along with the new one because an edit may change it; m_strAsordCataNo
    // still holds the value the row was loaded by.
    const int saved = intSaveCataHeader(
        intLoadMode == 0, m_strPublcode, m_strAsordCataNo, batch, txtAsordEndDate->text(), txtRemark->text());
    QApplication::restoreOverrideCursor();
    if (saved != 0)
        return;
    // frmCataTree::subNewCata() finds or builds the new node from these fields.
    if (intLoadMode == 0) {
        m_strAsordCataNo = batch;
        m_strEndDate = txtAsordEndDate->text();
        m_strRemark = txtRemark->text();
    }
    g_blnOK = true;
    accept();
}
