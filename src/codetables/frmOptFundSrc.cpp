/*
 * Lets a worker browse, add, change and delete fund sources through a grid and one set of detail
 * fields. Form_Load reads the table into m_varData, copies it to the grid and shows row 1;
 * subShowRow moves a picked row into the fields. m_intMode decides what Save does: 0 inserts and 1
 * updates, so clearing the fields and showing a row both have to set it. After a successful save
 * or deletion the list is loaded again, which also puts the buttons back in step with the row
 * shown.
 */
#include "codetables/frmOptFundSrc.h"

#include "codetables/CodeTableEdit.h"
#include "codetables/EditorFrame.h"
#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Grid columns, also the columns of the list loaded.
enum { kCode = 1, kName, kIndep, kInUse, kRemark, kWorker };

// Indexed by grid column less one, so the order must follow the enum: kInUse is 4 and takes the
// entry at index 3.
const char *const kCaptions[] = { "经费代码", "经费名称", "预定经费", "使用标志", "说明", "经手人" };

QLineEdit *addField(
    QGridLayout *form, QWidget *parent, int row, const char *name, const QString &label, int maxLength)
{
    auto *caption = new QLabel(label, parent);
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    LIB_SetLengthTip(box, maxLength);
    caption->setBuddy(box);
    form->addWidget(caption, row, 0);
    form->addWidget(box, row, 1);
    return box;
}

} // namespace

// Spaces count: "a1" matches a listed "A1", but "A1 " does not. An empty list matches nothing.
bool LIB_FundCodeListed(const QString &code, const QStringList &listed)
{
    for (const QString &c : listed)
        if (c.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Insert and update share this order, which is also that of the grid columns. Code "A1", name
// "Books", in use, no remark and worker "w" give A1, Books, 0, 1, an empty text and w.
QStringList LIB_FundSrcCallArgs(
    const QString &code, const QString &name, bool inUse, const QString &remark, const QString &worker)
{
    return { code, name, QStringLiteral("0"), inUse ? QStringLiteral("1") : QStringLiteral("0"), remark,
        worker };
}

frmOptFundSrc::frmOptFundSrc(QWidget *parent)
    : QWidget(parent)
{
    const EditorFrame frame = LIB_EditorFrame(
        this, QStringLiteral("frmOptFundSrc"), QStringLiteral("经费项目管理"), QStringLiteral("spdFundSrc"));
    m_grid = frame.grid;
    QGroupBox *fraBack = frame.fraBack;
    const EditorButtons &b = frame.buttons;
    auto *form = new QGridLayout(fraBack);
    m_code = addField(form, fraBack, 0, "txtFundSrcCode", QStringLiteral("经费代码："), 5);
    m_chk = new QCheckBox(QStringLiteral("使用标志"), fraBack);
    m_chk->setObjectName(QStringLiteral("chkValid"));
    form->addWidget(m_chk, 0, 2);
    m_name = addField(form, fraBack, 1, "txtFundSrcName", QStringLiteral("经费名称："), 50);
    m_remark = addField(form, fraBack, 2, "txtRemark", QStringLiteral("说明："), 255);
    m_new = b.cmdNew;
    m_delete = b.cmdDelete;
    m_ok = b.cmdOk;
    m_print = b.cmdPrint;
    setTabOrder(m_code, m_chk);
    setTabOrder(m_chk, m_name);
    setTabOrder(m_name, m_remark);

    m_grid->setMaxCols(kWorker);
    for (int c = kCode; c <= kWorker; ++c)
        m_grid->setText(c, 0, QString::fromUtf8(kCaptions[c - 1]));
    m_grid->setCellType(kIndep, -1, SpdCellType::Check);
    m_grid->setCellType(kInUse, -1, SpdCellType::Check);
    m_grid->setColWidth(kCode, 8);
    m_grid->setColWidth(kName, 24);
    m_grid->setColWidth(kRemark, 24);
    // The grid only displays; changes go through the detail fields, where the checks and the Save
    // button are.
    m_grid->setLockedBlock(1, 1, kWorker, -1, true);

    // textEdited and clicked fire for the user's input only, not for setText or setChecked, so
    // filling the fields from a row does not enable Save.
    connect(m_name, &QLineEdit::textEdited, this, [this] { editingSignal(); });
    connect(m_remark, &QLineEdit::textEdited, this, [this] { editingSignal(); });
    connect(m_chk, &QCheckBox::clicked, this, [this] { editingSignal(); });
    LIB_WireEditor(this, b, m_grid,
        { [this] { cmdNew_Click(); }, [this] { cmdOk_Click(); }, [this] { cmdDelete_Click(); },
            [this] { cmdPrint_Click(); }, [this](int row) { subShowRow(row); } });
    Form_Load();
}

void frmOptFundSrc::Form_Load()
{
    // Stays 0 when the list is empty; otherwise subShowRow sets it to 1 below.
    m_intMode = 0;
    DbResult loaded;
    g_strSQL = QStringLiteral("select fund_src_code, fund_src_name, indep_flag, code_use_flag, remark, "
                              "resp_wkr from fund_src_code order by fund_src_code");
    // Selected into a local result so that a failed load leaves m_varData, and with it the rows on
    // screen, as they were.
    if (LIB_DB_Select(g_strSQL, loaded) != 0)
        LIB_ShowError();
    else
        m_varData = loaded;
    m_grid->setOperationMode(SpdOpMode::Single);
    const int n = m_varData.rowCount;
    m_grid->setMaxRows(0);
    m_grid->setMaxRows(n);
    for (int r = 0; r < n; ++r)
        for (int c = kCode; c <= kWorker; ++c) {
            // The grid counts from 1 and the result from 0: kName (2) in grid row 3 is column 1 of
            // record 2.
            const QString text = m_varData.text(c - 1, r);
            if (c == kIndep || c == kInUse)
                m_grid->setValue(c, r + 1, text == QLatin1String("1") ? 1 : 0);
            else
                m_grid->setText(c, r + 1, text);
        }
    // With no row to show, the code box is locked and New has to be pressed before anything can be
    // saved.
    if (n == 0) {
        m_code->setEnabled(false);
        m_delete->setEnabled(false);
        m_ok->setEnabled(false);
    } else {
        LIB_PickGridRow(m_grid, 1);
        subShowRow(1);
    }
    m_grid->setSelBackColor(QColor(127, 159, 255));
}

void frmOptFundSrc::subShowRow(int row)
{
    m_code->setText(m_grid->text(kCode, row));
    // The code is the key the update goes by, so it can be typed only for a new row.
    m_code->setEnabled(false);
    m_name->setText(m_grid->text(kName, row));
    m_chk->setChecked(m_grid->value(kInUse, row).toInt() == 1);
    m_remark->setText(m_grid->text(kRemark, row));
    // With four protected rows, Delete is off for row 4 and on from row 5.
    m_delete->setEnabled(row > kProtectedFundRows);
    m_ok->setEnabled(false);
    m_intMode = 1;
}

void frmOptFundSrc::subClearFields()
{
    m_code->clear();
    m_name->clear();
    m_remark->clear();
    m_code->setEnabled(true);
    m_chk->setChecked(true);
    m_delete->setEnabled(false);
    // Turns the next Save into an insert. The grid's active row does not move, so the mode, not
    // the grid, tells a new entry from an edit.
    m_intMode = 0;
    m_ok->setEnabled(true);
}

// Typing in a protected row leaves Save disabled, which is what keeps rows 1 to 4 unchanged.
void frmOptFundSrc::editingSignal()
{
    if (m_grid->activeRow() > kProtectedFundRows)
        m_ok->setEnabled(true);
}

void frmOptFundSrc::focusTo(QWidget *w)
{
    if (w->isEnabled() && w->isVisible())
        w->setFocus();
}

void frmOptFundSrc::cmdNew_Click()
{
    subClearFields();
    focusTo(m_code);
    m_intMode = 0;
    m_ok->setEnabled(true);
}

void frmOptFundSrc::cmdOk_Click()
{
    if (m_code->text().isEmpty()) {
        focusTo(m_code);
        LIB_MsgBox(QStringLiteral("ECF001"));
        return;
    }
    if (m_name->text().isEmpty()) {
        focusTo(m_name);
        LIB_MsgBox(QStringLiteral("E名称空 "));
        return;
    }
    // Tested for inserts only: an existing row's own code is in the list, so the test would refuse
    // every update.
    if (m_intMode == 0) {
        QStringList listed;
        for (int r = 1; r <= m_grid->maxRows(); ++r)
            listed << m_grid->text(kCode, r);
        if (LIB_FundCodeListed(m_code->text(), listed)) {
            focusTo(m_code);
            LIB_MsgBox(QStringLiteral("代码已使用"));
            return;
        }
    }
    const QString procedure
        = m_intMode == 0 ? QStringLiteral("Insert_fund_src_code") : QStringLiteral("update01_fund_src_code");
    const QStringList args = LIB_FundSrcCallArgs(
        m_code->text(), m_name->text(), m_chk->isChecked(), m_remark->text(), LIB_GetEnv(4).toString());
    // A failed write leaves the fields and the mode alone, so the worker can correct the entry and
    // save again.
    if (LIB_CodeWrite(LIB_CodeCallText(procedure, args), 1) != 0)
        return;
    Form_Load();
    // The fund source is saved; a shared list that fails to reload keeps its rows, and is told.
    if (LIB_LoadFundSrcLists() != 0)
        LIB_ShowError();
}

void frmOptFundSrc::cmdDelete_Click()
{
    const int row = m_grid->activeRow();
    // Repeats the button's rule and also covers an active row past the end of the list.
    if (row <= kProtectedFundRows || row > m_grid->maxRows())
        return;
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    const QString key = m_grid->text(kCode, row);
    if (LIB_CodeWrite(LIB_CodeCallText(QStringLiteral("delete01_fund_src_code"), { key }), 0) == 0)
        Form_Load();
}

void frmOptFundSrc::cmdPrint_Click()
{
    LIB_PrintCodeGrid(*m_grid, QStringLiteral("经费项目"));
}
