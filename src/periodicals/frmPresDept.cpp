/*
 * Keeps the list of partner units in a grid and edits one unit at a time in the fields below it.
 * Form_Load reads all units into m_varUnitList and mirrors them in the grid, so grid row n belongs
 * to list row n - 1, and the fields are filled from the list, not from the grid. m_intMode decides
 * what a save does: 0 enters a new unit, 1 changes the stored one. After a successful save or
 * delete the whole list is loaded again, which also resets the mode, the current row and the
 * buttons.
 */
#include "periodicals/frmPresDept.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "printing/frmNewPrint.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This table and the two after it are indexed by field number, so a new field needs an entry at
// the same place in all three. Grid columns count from 1, hence the c - 1 and f + 1 in the loops.
const char *const kCaptions[kPuFieldCount]
    = { "单位代码：", "单位名称：", "国别：", "联系人：", "地址：", "邮编：", "电话：", "EMAIL：", "传真：",
          "WWW地址：", "FTP地址：", "帐号：", "信誉：", "换入需求：", "换出需求：", "赠交性质：", "说明：" };
const char *const kHeads[kPuFieldCount] = { "单位代码", "单位名称", "国别", "联系人", "地址", "邮编", "电话",
    "EMAIL", "传真", "WWW地址", "FTP地址", "帐号", "信誉", "换入需求", "换出需求", "赠交性质", "说明" };
// The two zeros stand at the fields shown as combo boxes; they are not read, because the
// constructor makes no line edit for those.
const int kMaxLength[kPuFieldCount] = { 10, 50, 0, 20, 50, 10, 20, 50, 20, 50, 50, 40, 20, 20, 40, 0, 20 };
const char *const kKinds[] = { "0", "1", "2" };

} // namespace

frmPresDept::frmPresDept(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPresDept"));
    setWindowTitle(QStringLiteral("赠换单位管理"));
    setAttribute(Qt::WA_DeleteOnClose);

    spdPresDept = new SpdGrid(this);
    spdPresDept->setObjectName(QStringLiteral("spdPresDept"));
    spdPresDept->setMaxCols(kPuFieldCount);
    for (int c = 1; c <= kPuFieldCount; ++c)
        spdPresDept->setText(c, 0, QString::fromUtf8(kHeads[c - 1]));
    spdPresDept->setOperationMode(SpdOpMode::Single);
    spdPresDept->setLockedBlock(1, -1, kPuFieldCount, -1, true);

    fraBack = new QGroupBox(this);
    fraBack->setObjectName(QStringLiteral("fraBack"));
    auto *form = new QGridLayout(fraBack);
    QWidget *previous = nullptr;
    for (int i = 0; i < kPuFieldCount; ++i) {
        QWidget *field = nullptr;
        if (i == kPuCountry) {
            cboCountry = new QComboBox(fraBack);
            cboCountry->setObjectName(QStringLiteral("cboCountry"));
            field = cboCountry;
        } else if (i == kPuInoutFlag) {
            cboInoutFlag = new QComboBox(fraBack);
            cboInoutFlag->setObjectName(QStringLiteral("cboInoutFlag"));
            field = cboInoutFlag;
        } else {
            txtPresDept[i] = new QLineEdit(fraBack);
            txtPresDept[i]->setObjectName(QStringLiteral("txtPresDept_%1").arg(i));
            txtPresDept[i]->setMaxLength(kMaxLength[i]);
            field = txtPresDept[i];
        }
        lblTitle[i] = new QLabel(QString::fromUtf8(kCaptions[i]), fraBack);
        lblTitle[i]->setObjectName(QStringLiteral("lblTitle_%1").arg(i));
        lblTitle[i]->setBuddy(field);
        // The first 16 fields fill two blocks of eight rows: field 9 gets row 1, with its label in
        // column 2 and its editor in column 3. The last field has row 8 to itself and spans the
        // remaining three columns.
        if (i < 16) {
            const int row = i % 8, col = (i / 8) * 2;
            form->addWidget(lblTitle[i], row, col);
            form->addWidget(field, row, col + 1);
        } else {
            form->addWidget(lblTitle[i], 8, 0);
            form->addWidget(field, 8, 1, 1, 3);
        }
        // Chains the tab order by field number, so it runs down the left block before the right
        // one.
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmdNew = button("cmdNew", QStringLiteral("新增(&N)"));
    cmdOk = button("cmdOk", QStringLiteral("保存(&S)"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"));
    cmdPrint = button("cmdPrint", QStringLiteral("打印(&P)"));
    cmdExit = button("cmdExit", QStringLiteral("退出(&E)"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spdPresDept, 1);
    layout->addWidget(fraBack);
    layout->addLayout(buttons);
    resize(820, 600);

    connect(spdPresDept, &SpdGrid::clicked, this, [this](int, int row) { spdPresDept_Click(row); });
    connect(spdPresDept, &SpdGrid::keyDown, this, [this](int &key, Qt::KeyboardModifiers) {
        // The key is copied first, because the handler still needs it after the reference has been
        // set to 0.
        const int pressed = key;
        // the window moves the current row itself
        if (pressed == Qt::Key_Up || pressed == Qt::Key_Down)
            key = 0;
        spdPresDept_KeyDown(pressed);
    });
    // The two combo box fields have null entries here. textEdited fires for typing but not for
    // setText, so showing a unit does not enable the save.
    for (QLineEdit *t : txtPresDept)
        if (t)
            connect(t, &QLineEdit::textEdited, this, [this] { cmdOk->setEnabled(true); });
    // activated is likewise sent for a choice by the user, not for setCurrentIndex.
    for (QComboBox *b : { cboCountry, cboInoutFlag })
        connect(b, &QComboBox::activated, this, [this] { cmdOk->setEnabled(true); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { LIB_UnloadWidget(this); });
    Form_Load();
}

// Each entry carries its code as item data. A code that occurs twice in the table is entered once,
// with the name of its first row.
void frmPresDept::fillCountries()
{
    cboCountry->clear();
    for (int r = 0; r < g_varCountry.rowCount; ++r)
        if (cboCountry->findData(g_varCountry.text(0, r)) < 0)
            cboCountry->addItem(g_varCountry.text(1, r), g_varCountry.text(0, r));
    if (cboCountry->count() > 0)
        cboCountry->setCurrentIndex(0);
}

// Runs at construction and again after each successful save or delete, so it must bring every
// control back to a known state, whatever was shown before.
bool frmPresDept::Form_Load()
{
    spdPresDept->setMaxRows(0);
    fillCountries();
    cboInoutFlag->clear();
    for (const char *k : kKinds)
        cboInoutFlag->addItem(strGetPresObjTypeName(QString::fromLatin1(k)), QString::fromLatin1(k));
    cboInoutFlag->setCurrentIndex(0);
    if (intLoadPresUnits(m_varUnitList) != 0) {
        // The list is emptied on failure, so that its row count agrees with the grid, which was
        // set to no rows above.
        m_varUnitList = DbResult();
        LIB_ShowError();
        LIB_UnloadWidget(this);
        return false;
    }
    const int n = m_varUnitList.rowCount;
    spdPresDept->setRedraw(false);
    spdPresDept->setMaxRows(n);
    for (int r = 0; r < n; ++r)
        for (int f = 0; f < kPuFieldCount; ++f) {
            // Country and kind are shown by name in the grid, while m_varUnitList keeps the codes.
            const QString v = m_varUnitList.text(f, r);
            spdPresDept->setText(f + 1, r + 1,
                f == kPuCountry         ? strGetCountryName(v)
                    : f == kPuInoutFlag ? strGetPresObjTypeName(v)
                                        : v);
        }
    LIB_GridColAdjust(spdPresDept, 1, 0);
    spdPresDept->setRedraw(true);
    spdPresDept->setSelBackColor(QColor(127, 159, 255));
    // Row 0 means no current row; with an empty list it stays so, and the arrow keys do nothing.
    m_intCurRow = 0;
    if (n > 0) {
        LIB_PickGridRow(spdPresDept, 1);
        spdPresDept_Click(1);
        m_intMode = 1;
    } else {
        // nothing to change: a save enters a new unit
        subClearUnit();
        txtPresDept[kPuCode]->setEnabled(true);
        cmdDelete->setEnabled(false);
        cmdOk->setEnabled(true);
    }
    return true;
}

// A text without an exact match gives index -1 and leaves the box on no entry. For the country,
// cmdOk_Click refuses that state.
void frmPresDept::selectEntry(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

// A row outside the list changes nothing. Otherwise the unit counts as stored and unchanged, so
// the save is disabled until the user edits a field.
void frmPresDept::subShowUnit(int row)
{
    const int r = row - 1;
    if (r < 0 || r >= m_varUnitList.rowCount)
        return;
    for (int f = 0; f < kPuFieldCount; ++f) {
        const QString v = m_varUnitList.text(f, r);
        if (f == kPuCountry)
            selectEntry(cboCountry, strGetCountryName(v));
        else if (f == kPuInoutFlag)
            selectEntry(cboInoutFlag, strGetPresObjTypeName(v));
        else
            txtPresDept[f]->setText(v);
    }
    m_intMode = 1;
    cmdOk->setEnabled(false);
}

// Only the text fields are emptied; the country and kind boxes keep their entries, so a new unit
// starts with the ones last shown.
void frmPresDept::subClearUnit()
{
    for (QLineEdit *t : txtPresDept)
        if (t)
            t->clear();
    m_intMode = 0;
}

void frmPresDept::spdPresDept_Click(int row)
{
    if (row < 1 || row > spdPresDept->maxRows())
        return;
    m_intCurRow = row;
    subShowUnit(row);
    // The code identifies a stored unit, and the delete takes it from this field, so it can't be
    // typed over while such a unit is shown.
    txtPresDept[kPuCode]->setEnabled(false);
    cmdDelete->setEnabled(true);
}

void frmPresDept::spdPresDept_KeyDown(int key)
{
    if (spdPresDept->maxRows() < 1 || m_intCurRow < 1)
        return;
    // The row stops at both ends: with three rows, Down on row 3 stays at 3 and Up on row 1 stays
    // at 1.
    if (key == Qt::Key_Up && m_intCurRow >= 2)
        --m_intCurRow;
    else if (key == Qt::Key_Down && m_intCurRow < spdPresDept->maxRows())
        ++m_intCurRow;
    LIB_PickGridRow(spdPresDept, m_intCurRow);
    subShowUnit(m_intCurRow);
}

void frmPresDept::cmdNew_Click()
{
    subClearUnit();
    // The field must be enabled before it is given the focus, since Qt ignores setFocus on a
    // disabled widget.
    txtPresDept[kPuCode]->setEnabled(true);
    txtPresDept[kPuCode]->setFocus();
    cmdDelete->setEnabled(false);
    m_intMode = 0;
    cmdOk->setEnabled(true);
}

// Returns one value per field in field order, which is the order the save is handed. The boxes
// give the code behind the entry rather than its visible name.
QStringList frmPresDept::fieldValues() const
{
    QStringList values;
    for (int f = 0; f < kPuFieldCount; ++f)
        if (f == kPuCountry)
            values << cboCountry->currentData().toString();
        else if (f == kPuInoutFlag)
            values << cboInoutFlag->currentData().toString();
        else
            values << txtPresDept[f]->text();
    return values;
}

void frmPresDept::cmdOk_Click()
{
    QLineEdit *code = txtPresDept[kPuCode], *name = txtPresDept[kPuName];
    if (code->text().trimmed().isEmpty()) {
        code->setFocus();
        LIB_MsgBox(QStringLiteral("E代码空"));
        return;
    }
    if (name->text().trimmed().isEmpty()) {
        name->setFocus();
        LIB_MsgBox(QStringLiteral("E名称空"));
        return;
    }
    // Only a new unit is looked up, since a stored one would find its own code and be refused.
    if (m_intMode == 0) {
        bool exists = false;
        if (intPresUnitExists(code->text(), exists) != 0) {
            LIB_ShowError();
            return;
        }
        if (exists) {
            code->setFocus();
            LIB_MsgBox(QStringLiteral("E代码重复!"));
            return;
        }
    }
    // No entry is chosen when the stored country has a name that the list lacks; the user must
    // pick one before the unit can be saved.
    if (cboCountry->currentIndex() < 0) {
        LIB_MsgBox(QStringLiteral("E国别代码无效,请修改!"));
        return;
    }
    if (intSavePresUnit(m_intMode == 0, fieldValues()) != 0) {
        LIB_ShowError();
        return;
    }
    Form_Load();
}

void frmPresDept::cmdDelete_Click()
{
    const QString code = txtPresDept[kPuCode]->text();
    if (code.trimmed().isEmpty())
        return;
    // Any answer but 1 leaves the unit alone.
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    if (intDeletePresUnit(code) != 0) {
        LIB_ShowError();
        return;
    }
    Form_Load();
}

void frmPresDept::cmdPrint_Click()
{
    if (spdPresDept->maxRows() < 1)
        return;
    // One preview is shared by all windows of this type. The QPointer turns null when the preview
    // is destroyed, and the next print then makes a new one.
    static QPointer<frmNewPrint> preview;
    if (!preview)
        preview = new frmNewPrint;
    preview->Spd702Flex(*spdPresDept, 1);
    preview->lblFooter()->setText(
        QStringLiteral("赠送单位总计： ") + QString::number(spdPresDept->maxRows()) + QStringLiteral(" 个"));
    preview->PrintAll(QStringLiteral("|赠换单位"), QStringLiteral("||第 %d 页"), QString(), QString());
}
