/*
 * Edits the head data of one store batch, either a new one or an existing one, as m_oper_type
 * tells (0 for new). intLoad prepares the fields for that mode, so m_oper_type has to be set
 * before it; for an existing batch subSetText then fills in the stored values. cmdOK_Click
 * collects the fields, saves them through the function for the mode, and on success emits
 * batchSaved and closes the dialog.
 */
#include "storage/frmOldStoreBatch.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "storage/StorageBusy.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBatchNoLength = 10;
// m_varPropType: class_type_code, class_type_name
constexpr int kClassCode = 0, kClassName = 1;

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

frmOldStoreBatch::frmOldStoreBatch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOldStoreBatch"));
    setWindowTitle(QStringLiteral("典藏批次"));
    txtBatchNo = named(new QLineEdit, "txtBatchNo");
    txtBatchNo->setMaxLength(kBatchNoLength);
    cmbPropType = named(new QComboBox, "cmbPropType");
    txtBatchDate = named(new QLineEdit, "txtBatchDate");
    txtBatchDate->setEnabled(false);
    txtWkrNo = named(new QLineEdit, "txtWkrNo");
    txtWkrNo->setEnabled(false);
    txtRemark = named(new QLineEdit, "txtRemark");
    cmdOK = named(new QPushButton(QStringLiteral("确认(&O)")), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("取消(&C)")), "cmdCancel");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("典藏批次："), txtBatchNo);
    form->addRow(QStringLiteral("财产帐："), cmbPropType);
    form->addRow(QStringLiteral("日期："), txtBatchDate);
    form->addRow(QStringLiteral("经手人："), txtWkrNo);
    form->addRow(QStringLiteral("说明："), txtRemark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int frmOldStoreBatch::intLoad()
{
    cmbPropType->clear();
    m_varPropType = DbResult();
    g_strSQL
        = QStringLiteral("SELECT class_type_code,class_type_name FROM max_number ORDER BY class_type_code");
    if (LIB_DB_Select(g_strSQL, m_varPropType) != 0) {
        m_varPropType = DbResult();
        LIB_ShowError();
    }
    // The name is shown and the code is kept as item data, which subSetText searches and
    // cmdOK_Click reads, so neither depends on the position in the list.
    for (int i = 0; i < m_varPropType.rowCount; ++i)
        cmbPropType->addItem(m_varPropType.text(kClassName, i), m_varPropType.text(kClassCode, i));
    if (cmbPropType->count() > 0)
        cmbPropType->setCurrentIndex(0);
    txtRemark->clear();
    // The number of an existing batch is locked, since the change is saved under the number in
    // this field. A new batch starts with an empty number and takes worker and date from the
    // environment; both fields are disabled, so they can't be typed over.
    if (m_oper_type != 0) {
        txtBatchNo->setEnabled(false);
    } else {
        txtBatchNo->setEnabled(true);
        txtBatchNo->clear();
        txtWkrNo->setText(LIB_GetEnv(4).toString());
        txtBatchDate->setText(LIB_GetEnv(1).toString());
    }
    LIB_CenterForm(this, 0);
    return 0;
}

// Call this after intLoad, which rebuilds the class list searched here and clears the remark. It
// returns -1 after a reported read error, but 0 both for a filled form and for an unknown number,
// which leaves the fields unchanged.
int frmOldStoreBatch::subSetText(const QString &strBatchNo)
{
    StoreBatch b;
    bool found = false;
    if (intReadStoreBatch(strBatchNo, b, found) != 0) {
        LIB_ShowError();
        return -1;
    }
    if (!found)
        return 0;
    txtBatchNo->setText(b.batchNo);
    const int at = cmbPropType->findData(b.classCode);
    if (at >= 0)
        cmbPropType->setCurrentIndex(at);
    txtBatchDate->setText(b.date);
    txtWkrNo->setText(b.worker);
    txtRemark->setText(b.remark);
    return 0;
}

void frmOldStoreBatch::cmdOK_Click()
{
    StoreBatch b;
    b.batchNo = txtBatchNo->text().trimmed();
    b.date = txtBatchDate->text();
    b.worker = txtWkrNo->text();
    b.remark = txtRemark->text().trimmed();
    b.classCode = cmbPropType->currentData().toString();
    // The number was trimmed above, so one made of spaces alone is refused too.
    if (b.batchNo.isEmpty()) {
        LIB_MsgBox(QStringLiteral("E批次号不能为空！"));
        txtBatchNo->setFocus();
        return;
    }
    int saved = 0;
    QString refusal;
    {
        const StorageHourglass busy;
        // Any non-zero m_check_type counts as 1, here and in the signal below.
        saved = m_oper_type == 0
            ? intSaveNewStoreBatch(static_cast<StoreKind>(m_check_type != 0 ? 1 : 0), b, refusal)
            : intSaveStoreBatchChange(b);
    }
    // A refusal is tested before the general error because it brings its own text. Either way the
    // dialog stays open with the input intact, so the operator can correct it and confirm again.
    if (saved == kBatchRefused) {
        LIB_MsgBox(refusal);
        return;
    }
    if (saved != 0) {
        LIB_ShowError();
        return;
    }
    // Directly connected receivers run before accept() hides the dialog, so they can still read
    // its fields.
    emit batchSaved(m_check_type != 0 ? 1 : 0);
    accept();
}
