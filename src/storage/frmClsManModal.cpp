/*
 * Lists the highest serials stored for a class number, shows the unused serials below the chosen
 * one and hands a picked call number back in g_strMissCallNo. The caller sets m_strLine before
 * showing; Form_Load takes the first search from it. A successful cmdSearch_Click replaces
 * m_varClass and spdClass together, so grid row r is result row r - 1, and the gap search, the
 * editor and the delete all index m_varClass that way. An edit or a delete ends with a new search
 * to keep the two in step.
 */
#include "storage/frmClsManModal.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "storage/ClassSerialData.h"
#include "storage/frmClassEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAll = QStringLiteral("全部");

// The name is shown and the code kept as item data, so currentData() gives the code and findData()
// finds an entry by it.
void fillNames(QComboBox *box, const DbResult &table)
{
    for (int i = 0; i < table.rowCount; ++i)
        box->addItem(table.text(1, i), table.text(0, i));
}

// "全部" is the last entry, without a code.
bool allChosen(const QComboBox *box)
{
    // Both tests count: a table entry named "全部" higher up is an ordinary choice, and in an empty
    // box, where the index and count() - 1 are both -1, the text decides.
    return box->currentIndex() == box->count() - 1 && box->currentText() == kAll;
}

} // namespace

frmClsManModal::frmClsManModal(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClsManModal"));
    setWindowTitle(QStringLiteral("分类号种次号管理"));
    txtClass = new QLineEdit(this);
    txtClass->setObjectName(QStringLiteral("txtClass"));
    const auto combo = [this](const char *name) {
        auto *b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cboCls = combo("cboCls");
    cboDocType = combo("cboDocType");
    cboGrp = combo("cboGrp");
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Enter in txtClass searches through returnPressed; an auto-default button would be
        // pressed by the same key.
        b->setAutoDefault(false);
        return b;
    };
    cmdSearch = button("cmdSearch", "检索(&S)");
    cmdAdd = button("cmdAdd", "新增");
    cmdModify = button("cmdModify", "修改");
    cmdDel = button("cmdDel", "删除");
    cmdExit = button("cmdExit", "退出");
    cmdUseSelect = button("cmdUseSelect", "使用选中的缺号");
    chkSearchMiss = new QCheckBox(QStringLiteral("自动查询缺号"), this);
    chkSearchMiss->setObjectName(QStringLiteral("chkSearchMiss"));
    chkTop10 = new QCheckBox(QStringLiteral("只取前10个缺号"), this);
    chkTop10->setObjectName(QStringLiteral("chkTop10"));

    spdClass = new SpdGrid(this);
    spdClass->setObjectName(QStringLiteral("spdClass"));
    spdClass->setMaxCols(kColGroup);
    const char *headers[] = { "文献类型", "分类法", "分类号", "最大号", "后缀", "分组" };
    // Row 0 is the heading row; headers must follow the order of the column numbers, since column
    // c takes headers[c - 1].
    for (int c = kColDocType; c <= kColGroup; ++c)
        spdClass->setText(c, 0, QString::fromUtf8(headers[c - 1]));
    spdClass->setOperationMode(SpdOpMode::Single);
    spdCallNoMiss = new SpdGrid(this);
    spdCallNoMiss->setObjectName(QStringLiteral("spdCallNoMiss"));
    spdCallNoMiss->setMaxCols(kMissCallNo);
    spdCallNoMiss->setText(kMissSerial, 0, QStringLiteral("缺号"));
    spdCallNoMiss->setText(kMissCallNo, 0, QStringLiteral("索书号"));
    spdCallNoMiss->setOperationMode(SpdOpMode::Single);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("类号"), this));
    search->addWidget(txtClass, 1);
    search->addWidget(cboCls);
    search->addWidget(cboDocType);
    search->addWidget(cboGrp);
    search->addWidget(cmdSearch);
    auto *grids = new QHBoxLayout;
    grids->addWidget(spdClass, 3);
    grids->addWidget(spdCallNoMiss, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkSearchMiss);
    buttons->addWidget(chkTop10);
    buttons->addStretch();
    for (QPushButton *b : { cmdAdd, cmdModify, cmdDel, cmdUseSelect, cmdExit })
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    resize(820, 460);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(txtClass, &QLineEdit::returnPressed, this, [this] { cmdSearch_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { openEditor(0); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { openEditor(1); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdUseSelect, &QPushButton::clicked, this, [this] { cmdUseSelect_Click(); });
    // Rows outside the data, such as the heading, are passed over.
    connect(spdClass, &SpdGrid::clicked, this, [this](int, int row) {
        if (row >= 1 && row <= spdClass->maxRows())
            subSearchMiss(row);
    });
    // The clicked row is just checked here; openEditor takes the active row of the grid.
    connect(spdClass, &SpdGrid::dblClicked, this, [this](int, int row) {
        if (row >= 1 && row <= spdClass->maxRows())
            openEditor(1);
    });
}

// Form_Load must run once: it appends to the combo boxes, so a second run would list every entry
// twice.
void frmClsManModal::showEvent(QShowEvent *event)
{
    if (!m_blnLoaded) {
        m_blnLoaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmClsManModal::Form_Load()
{
    LIB_CenterForm(this, 0);
    // Emptied at the start, so a caller that finds it empty afterwards knows no missing number was
    // taken.
    g_strMissCallNo.clear();
    cmdAdd->setEnabled(true);
    cmdModify->setEnabled(false);
    cmdDel->setEnabled(false);
    // A copy, because LIB_GetToken takes each token off the string it is given and m_strLine
    // should stay whole. "TP3|A|B" gives class number TP3, document type A and scheme B.
    QString line = m_strLine;
    txtClass->setText(LIB_GetToken(line, QStringLiteral("|")));
    m_strDocType = LIB_GetToken(line, QStringLiteral("|"));
    m_strClsID = LIB_GetToken(line, QStringLiteral("|"));
    fillNames(cboCls, g_varClsScheme);
    cboCls->setCurrentIndex(cboCls->findData(m_strClsID));
    fillNames(cboDocType, g_varDocType);
    // Chosen before "全部" is added: a code the table lacks gives -1, no choice, and not "全部". That
    // entry must be added last, as allChosen looks for it there.
    cboDocType->setCurrentIndex(cboDocType->findData(m_strDocType));
    cboDocType->addItem(kAll);
    fillNames(cboGrp, g_varClsGroup);
    cboGrp->addItem(kAll);
    cboGrp->setCurrentIndex(cboGrp->count() - 1);
    // Restored before the search below, because subSearchMiss reads both boxes.
    LIB_LoadFormState(chkSearchMiss);
    LIB_LoadFormState(chkTop10);
    cmdSearch_Click();
}

// Runs on accept() and reject() alike, so the two check boxes are saved however the dialog closes.
void frmClsManModal::done(int result)
{
    LIB_SaveFormState(chkSearchMiss);
    LIB_SaveFormState(chkTop10);
    QDialog::done(result);
}

void frmClsManModal::cmdSearch_Click()
{
    if (txtClass->text().trimmed().isEmpty())
        return;
    txtClass->setText(txtClass->text().toUpper());
    ClassSearch s;
    s.clsNo = txtClass->text().trimmed();
    s.clsId = cboCls->currentData().toString();
    // "全部" has no code, so its currentData() gives an empty string; the flag tells the query that
    // this means any type and not an empty one. The group works the same way.
    s.anyDocType = allChosen(cboDocType);
    s.docType = cboDocType->currentData().toString();
    s.anyGroup = allChosen(cboGrp);
    s.group = cboGrp->currentData().toString();
    DbResult rows;
    if (intSearchClassSerials(s, rows) != 0) {
        LIB_ShowError();
        return;
    }
    // Replaced only after the query succeeded; on an error the old result and the old grid still
    // belong together.
    m_varClass = rows;
    spdClass->setRedraw(false);
    spdClass->setMaxRows(0);
    spdClass->setMaxRows(rows.rowCount);
    spdClass->setLockedBlock(1, 1, kColGroup, rows.rowCount, true);
    for (int i = 0; i < rows.rowCount; ++i) {
        const int r = i + 1;
        spdClass->setText(kColDocType, r, strGetDocTypeName(rows.text(kClsDocType, i)));
        spdClass->setText(kColScheme, r, strGetClsName(rows.text(kClsId, i)));
        spdClass->setText(kColClass, r, rows.text(kClsNo, i));
        spdClass->setText(kColMax, r, rows.text(kClsMax, i));
        spdClass->setText(kColPostfix, r, rows.text(kClsPostfix, i));
        spdClass->setText(kColGroup, r, strGetClsGroupName(rows.text(kClsGrp, i).trimmed()));
    }
    spdClass->setRedraw(true);
    LIB_GridColAdjust(spdClass, 1, 0);
    // The gaps belong to a row of the previous result. subSearchMiss does not clear them when the
    // automatic search is off, so it is done here.
    spdCallNoMiss->setMaxRows(0);
    cmdAdd->setEnabled(true);
    cmdModify->setEnabled(rows.rowCount > 0);
    cmdDel->setEnabled(rows.rowCount > 0);
    if (rows.rowCount > 0) {
        spdClass->setActiveCell(kColClass, 1);
        LIB_PickGridRow(spdClass, 1);
        subSearchMiss(1);
    }
}

// Lists the unused serials of one class row, counted from 1. Scheme and document type narrow the
// call numbers read as used; the group takes no part. With the check box off, or a row outside the
// result, the gap list is left as it is.
void frmClsManModal::subSearchMiss(int row)
{
    if (!chkSearchMiss->isChecked() || row < 1 || row > m_varClass.rowCount)
        return;
    spdCallNoMiss->setMaxRows(0);
    const int i = row - 1;
    const SerialTop top = LIB_SplitMaxSerial(m_varClass.text(kClsMax, i));
    // The stem is the fixed front of the call numbers: class number, separator and the head split
    // off the highest number. If the separator were "/", class TP3 with head "B" would give
    // "TP3/B". The number left in top.top goes to LIB_MissingSerials as the highest serial.
    const QString stem = m_varClass.text(kClsNo, i) + LIB_CallNoSeparator() + top.head;
    QSet<QString> used;
    if (intReadStemCallNos(stem, m_varClass.text(kClsId, i), m_varClass.text(kClsDocType, i), used) != 0) {
        LIB_ShowError();
        return;
    }
    const QVector<MissingSerial> missing
        = LIB_MissingSerials(stem, top.top, used, m_varClass.text(kClsPostfix, i), chkTop10->isChecked());
    spdCallNoMiss->setRedraw(false);
    spdCallNoMiss->setMaxRows(int(missing.size()));
    spdCallNoMiss->setLockedBlock(1, 1, kMissCallNo, int(missing.size()), true);
    for (int k = 0; k < missing.size(); ++k) {
        spdCallNoMiss->setText(kMissSerial, k + 1, QString::number(missing[k].serial));
        spdCallNoMiss->setText(kMissCallNo, k + 1, missing[k].callNo);
    }
    spdCallNoMiss->setRedraw(true);
    // The first gap is made active, so "使用选中的缺号" has a row to take without another click.
    if (!missing.isEmpty()) {
        spdCallNoMiss->setActiveCell(kMissSerial, 1);
        LIB_PickGridRow(spdCallNoMiss, 1);
    }
}

// With an empty gap list the dialog stays open and g_strMissCallNo stays empty.
void frmClsManModal::cmdUseSelect_Click()
{
    g_strMissCallNo.clear();
    if (spdCallNoMiss->maxRows() == 0)
        return;
    // The clamp turns an active row outside the list into the nearest one: 0 of 5 rows becomes 1.
    // It needs at least one row, which the test above ensures.
    const int row = std::clamp(spdCallNoMiss->activeRow(), 1, spdCallNoMiss->maxRows());
    g_strMissCallNo = spdCallNoMiss->text(kMissCallNo, row);
    accept();
}

// Turns the active grid row into a row of m_varClass, 3 into 2, or -1 when no data row is active;
// callers must test for -1 before indexing.
int frmClsManModal::activeClassRow() const
{
    const int row = spdClass->activeRow();
    return row >= 1 && row <= m_varClass.rowCount ? row - 1 : -1;
}

// Mode 0 adds rows, mode 1 changes the active one. The mode is set first because the editor's
// constructor already reads it, and the fields are filled before exec() because the editor locks
// them when it is first shown.
void frmClsManModal::openEditor(int mode)
{
    g_intEditMode = mode;
    frmClassEdit editor(this);
    if (mode == 1) {
        const int i = activeClassRow();
        if (i < 0)
            return;
        editor.cboDocType->setCurrentIndex(intGetDocTypeIndex(m_varClass.text(kClsDocType, i)));
        editor.cboCls->setCurrentIndex(intGetClsIndex(m_varClass.text(kClsId, i)));
        editor.cboGrp->setCurrentIndex(intGetClsGroupIndex(m_varClass.text(kClsGrp, i).trimmed()));
        editor.txtClass->setText(m_varClass.text(kClsNo, i));
        editor.txtMax->setText(m_varClass.text(kClsMax, i));
        // Kept apart from txtMax, which the user edits, so the update receives the listed number
        // as well as the new one.
        editor.m_strOldMaxNo = m_varClass.text(kClsMax, i);
        editor.txtPostfix->setText(m_varClass.text(kClsPostfix, i));
        editor.txtPre->setText(m_varClass.text(kClsPrefix, i));
    }
    editor.exec();
    // Searched again whatever exec() returned: the editor stays open after an insert and is left
    // through its exit button, so a rejected dialog may still have added rows.
    cmdSearch_Click();
}

// Deletes the active row after the user confirms; an answer other than 1 leaves it.
void frmClsManModal::cmdDel_Click()
{
    const int i = activeClassRow();
    if (i < 0)
        return;
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    // Document type, scheme, class number and group go to the delete as they were read; the group
    // is not trimmed here as it is for display.
    ClassSerialRow row;
    row.docType = m_varClass.text(kClsDocType, i);
    row.clsId = m_varClass.text(kClsId, i);
    row.clsNo = m_varClass.text(kClsNo, i);
    row.group = m_varClass.text(kClsGrp, i);
    if (intDeleteClassSerial(row) != 0) {
        LIB_ShowError();
        return;
    }
    cmdSearch_Click();
}
