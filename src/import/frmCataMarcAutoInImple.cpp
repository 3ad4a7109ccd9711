/*
 * Asks in a modal dialog for the data of the catalogue an import will create. The constructor
 * fills the lists from the shared code tables and ties the input fields to subEnableOk, which
 * keeps the confirm button off until the required ones are filled. cmdOk_Click then checks the
 * batch and that the catalogue does not exist yet, stores the target and accepts.
 * blnAskImportTarget runs all of this, hands the target to the caller and leaves the outcome in
 * g_blnAutoImport as well.
 */
#include "import/frmCataMarcAutoInImple.h"

#include "catalog/CatalogueData.h"
#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool g_blnAutoImport = false;

namespace {

void fill(QComboBox *box, const DbResult &table, const QString &defaultCode)
{
    for (int r = 0; r < table.rowCount; ++r)
        box->addItem(table.text(1, r), table.text(0, r));
    // Column 0 of the table is the code and column 1 the text shown. A null default selects the
    // first row; a default code that the table lacks gives -1, so nothing is selected and the
    // confirm button stays off until the user chooses.
    box->setCurrentIndex(defaultCode.isNull() ? (box->count() > 0 ? 0 : -1) : box->findData(defaultCode));
}

} // namespace

QString strImportYearBatch(const QString &typed)
{
    // "2024-03" gives "2024" and "03", hence "202403". Only the length is tested; empty text tells
    // the caller to refuse the input.
    return typed.size() == 7 ? typed.left(4) + typed.mid(5, 2) : QString();
}

frmCataMarcAutoInImple::frmCataMarcAutoInImple(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("征订数据转入"));
    setObjectName(QStringLiteral("frmCataMarcAutoInImple"));
    auto *form = new QFormLayout;
    m_publ = new QComboBox(this);
    m_batch = new QLineEdit(this);
    m_batch->setObjectName(QStringLiteral("txtAsordCataNo"));
    m_endDate = new QLineEdit(this);
    m_endDate->setObjectName(QStringLiteral("txtAsordEndDate"));
    m_country = new QComboBox(this);
    m_lang = new QComboBox(this);
    m_docType = new QComboBox(this);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("txtRemark"));
    m_remark->setMaxLength(100); // the catalogue's remark
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QStringLiteral("txtAsordNoPrefix"));
    m_prefix->setMaxLength(20); // leaves the subscription number room for what follows
    form->addRow(QStringLiteral("发行商："), m_publ);
    m_publNone = new QLabel(
        QStringLiteral(
            "没有可选的发行商：这里只列出放入“发行商列表”（参数代码 → 发行商 → 发行商列表）的发行商。"
            "请先在“发行商列表”中加入本目录的发行商。"),
        this);
    m_publNone->setObjectName(QStringLiteral("lblPublNone"));
    m_publNone->setWordWrap(true);
    form->addRow(m_publNone);
    form->addRow(QStringLiteral("年度批次："), m_batch);
    form->addRow(QStringLiteral("征订截止日期："), m_endDate);
    form->addRow(QStringLiteral("国别："), m_country);
    form->addRow(QStringLiteral("语种："), m_lang);
    form->addRow(QStringLiteral("文献类型："), m_docType);
    form->addRow(QStringLiteral("说明："), m_remark);
    form->addRow(QStringLiteral("征订号前缀："), m_prefix);
    m_ok = new QPushButton(QStringLiteral("确认(&O)"), this);
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    fill(m_country, g_varCountry, QStringLiteral("CN"));
    fill(m_lang, g_varLanguage, QStringLiteral("CHI"));
    fill(m_docType, g_varDocType, QStringLiteral("11"));
    // No default code here: the first distributor is selected, or none when the table is empty,
    // and then the label explains why nothing can be confirmed.
    fill(m_publ, g_varPublisher, QString());
    m_publNone->setVisible(m_publ->count() == 0);
    m_ok->setEnabled(false);

    // Connected after the lists are filled, so filling them does not run the check. The remark and
    // the prefix are optional and are not watched.
    for (QLineEdit *e : { m_batch, m_endDate })
        connect(e, &QLineEdit::textChanged, this, &frmCataMarcAutoInImple::subEnableOk);
    for (QComboBox *c : { m_publ, m_country, m_lang, m_docType })
        connect(c, &QComboBox::currentIndexChanged, this, &frmCataMarcAutoInImple::subEnableOk);
    // Leaves the button box without a connection to the dialog, so that the confirm button reaches
    // accept() only through the checks of cmdOk_Click.
    disconnect(buttons, nullptr, this, nullptr);
    connect(m_ok, &QPushButton::clicked, this, &frmCataMarcAutoInImple::cmdOk_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_batch->setFocus();
}

void frmCataMarcAutoInImple::subEnableOk()
{
    // Tests only that something was entered or selected; the form of the batch is checked on
    // confirmation.
    m_ok->setEnabled(!m_batch->text().trimmed().isEmpty() && !m_endDate->text().trimmed().isEmpty()
        && m_publ->currentIndex() >= 0 && m_country->currentIndex() >= 0 && m_lang->currentIndex() >= 0
        && m_docType->currentIndex() >= 0);
}

void frmCataMarcAutoInImple::cmdOk_Click()
{
    const QString batch = strImportYearBatch(m_batch->text());
    if (batch.isEmpty()) {
        LIB_MsgBox(QStringLiteral("EQK101"));
        return;
    }
    const QString publ = m_publ->currentData().toString();
    const int exists = intCataExists(publ, batch);
    // A negative answer is neither yes nor no: the dialog stays open with its input and nothing is
    // handed over.
    if (exists < 0)
        return;
    if (exists > 0) {
        LIB_MsgBox(QStringLiteral("EQK102"));
        return;
    }
    // The values go in by position, so their order here must follow that of ImportTarget. They are
    // stored before accept(), because the caller reads target() once exec() has returned.
    m_target = { publ, batch, m_endDate->text(), m_prefix->text(), m_remark->text(),
        m_country->currentData().toString(), m_lang->currentData().toString(),
        m_docType->currentData().toString() };
    accept();
}

bool frmCataMarcAutoInImple::blnAskImportTarget(int callFrom, ImportTarget &target, QWidget *parent)
{
    frmCataMarcAutoInImple d(parent);
    d.m_iCallFrom = callFrom;
    // Set anew on each call, so a cancel also clears the True of an earlier import.
    g_blnAutoImport = d.exec() == QDialog::Accepted;
    // The target is written only after a confirmation and for callers 0 and 1; otherwise the
    // caller's value stays as it was.
    if (g_blnAutoImport && (callFrom == 0 || callFrom == 1))
        target = d.target();
    return g_blnAutoImport;
}
