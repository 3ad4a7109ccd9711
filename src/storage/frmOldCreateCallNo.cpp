/*
 * Lets the worker compose a call number in txtCallNo and registers it with a scheme, a lending
 * grade and a circulation type. Function keys in that box start the helpers, which read the class
 * part before the separator and write a whole call number back: an author number, a free number,
 * or the serial of a class group. A serial read this way is remembered with its key and handed to
 * intRegisterCallNo when OK is pressed. Form_Load starts each showing from a clean state, and the
 * caller reads m_blnSuc and m_strCallNoNew afterwards.
 */
#include "storage/frmOldCreateCallNo.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "foundation/WindowHelpers.h"
#include "storage/AuthorNumber.h"
#include "storage/ClassSerialData.h"
#include "storage/PropSectionData.h"
#include "storage/StorageBusy.h"
#include "storage/frmClsManAuthorModal.h"
#include "storage/frmClsManModal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString frmOldCreateCallNo::kCaption = QStringLiteral("新增索书号");

namespace {

constexpr int kCallNoLength = 40;

// The class group of a group key: F5..F12 give "02".."09", Ctrl+0..9 give "10".."19"; ""
// for any other key.
QString groupOfKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_F5 && key <= Qt::Key_F12)
        return QStringLiteral("%1").arg(key - Qt::Key_F1 + 1 - 3, 2, 10, QLatin1Char('0'));
    // the digit keys of the main keyboard with Ctrl alone
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && modifiers == Qt::ControlModifier)
        return QString::number(key - Qt::Key_0 + 10);
    return QString();
}

// Tells whether the group has a row in the loaded group table; with an empty table no group
// passes.
bool isGroup(const QString &group)
{
    for (int i = 0; i < g_varClsGroup.rowCount; ++i)
        if (g_varClsGroup.text(0, i) == group)
            return true;
    return false;
}

// Box entry i shows row i of the result. rowCode depends on this, so the entries must not be
// sorted or filtered.
void fillList(QComboBox *box, const DbResult &rows, int nameCol)
{
    box->clear();
    for (int i = 0; i < rows.rowCount; ++i)
        box->addItem(rows.text(nameCol, i));
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

// Gives the code in column 0 of the chosen row, or an empty string when nothing is selected.
QString rowCode(const DbResult &rows, const QComboBox *box)
{
    return box->currentIndex() >= 0 ? rows.text(0, box->currentIndex()) : QString();
}

// System parameter 21 decides what F1 does: "0" asks for author numbers, any other value for class
// serials.
bool authorNumbers()
{
    return LIB_GetSysPara(21).toString().trimmed() == QLatin1String("0");
}

} // namespace

frmOldCreateCallNo::frmOldCreateCallNo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOldCreateCallNo"));
    setWindowTitle(kCaption);
    txtCallNo = new QLineEdit(this);
    txtCallNo->setObjectName(QStringLiteral("txtCallNo"));
    txtCallNo->setMaxLength(kCallNoLength);
    const auto combo = [this](const char *name) {
        auto *b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmbClsCode = combo("cmbClsCode");
    cmbLendGrad = combo("cmbLendGrad");
    cmbCircType = combo("cmbCircType");
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // In a QDialog, Enter would otherwise press an auto-default button while the worker is
        // still typing the call number.
        b->setAutoDefault(false);
        return b;
    };
    cmdClsMan = button("cmdClsMan", QStringLiteral("种次号管理(&M)"));
    cmdOk = button("cmdOk", QStringLiteral("确认(&O)"));
    cmdCancel = button("cmdCancel", QStringLiteral("取消(&C)"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("索书号："), txtCallNo);
    form->addRow(QStringLiteral("分类法："), cmbClsCode);
    form->addRow(QStringLiteral("借阅等级："), cmbLendGrad);
    form->addRow(QStringLiteral("流通类型："), cmbCircType);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdClsMan);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(420);

    // The function keys and the change to capitals when the focus leaves are handled in
    // eventFilter, so the box needs no class of its own.
    txtCallNo->installEventFilter(this);
    connect(txtCallNo, &QLineEdit::textChanged, this, [this] { subEnableOk(); });
    for (QComboBox *b : { cmbClsCode, cmbLendGrad, cmbCircType })
        connect(b, &QComboBox::currentIndexChanged, this, [this] { subEnableOk(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdClsMan, &QPushButton::clicked, this, [this] { cmdClsMan_Click(); });
    connect(this, &QDialog::rejected, this, [this] { m_blnSuc = false; });
}

void frmOldCreateCallNo::showEvent(QShowEvent *event)
{
    // Skips show events from the window system, which would wipe a number being typed when the
    // window is restored.
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void frmOldCreateCallNo::Form_Load()
{
    m_blnSuc = false;
    // A serial taken in an earlier showing must not be registered with the number of this one.
    m_blnSerialPending = false;
    m_strCallNoNew.clear();
    setWindowTitle(kCaption);
    txtCallNo->clear();
    // The rows and the boxes are emptied together, so that after a failed load no box index refers
    // to rows of an earlier showing.
    m_varClsList = m_varLendGrdList = m_varCircTypeList = DbResult();
    for (QComboBox *b : { cmbClsCode, cmbLendGrad, cmbCircType })
        b->clear();
    LIB_CenterForm(this, 0);
    txtCallNo->setFocus();
    if (!loadLists()) {
        subEnableOk();
        LIB_ShowError();
        return;
    }
    if (!m_strCallNo.isEmpty())
        txtCallNo->setText(m_strCallNo + u'/');
    caretToEnd();
    subEnableOk();
}

// Loads the three lists in turn and stops at the first failure. The boxes not reached stay empty,
// which keeps OK disabled through subEnableOk.
bool frmOldCreateCallNo::loadLists()
{
    StorageHourglass busy;
    if (LIB_DB_Select(QStringLiteral("SELECT cls_id,cls_name FROM classifica_code "), m_varClsList) != 0)
        return false;
    fillList(cmbClsCode, m_varClsList, 1);
    if (LIB_DB_Select(
            QStringLiteral("SELECT lend_grd,remark FROM lend_grd WHERE code_use_flag='1' ORDER BY lend_grd"),
            m_varLendGrdList)
        != 0)
        return false;
    fillList(cmbLendGrad, m_varLendGrdList, 1);
    if (LIB_DB_Select(QStringLiteral(
                          "SELECT circ_type_code,circ_type_name FROM circ_type_code WHERE code_use_flag='1'"),
            m_varCircTypeList)
        != 0)
        return false;
    fillList(cmbCircType, m_varCircTypeList, 1);
    return true;
}

// OK needs a call number that is not just blanks and a visible name in all three boxes. It is
// called on text and selection changes and at the end of Form_Load.
void frmOldCreateCallNo::subEnableOk()
{
    cmdOk->setEnabled(!txtCallNo->text().trimmed().isEmpty() && !cmbClsCode->currentText().isEmpty()
        && !cmbCircType->currentText().isEmpty() && !cmbLendGrad->currentText().isEmpty());
}

bool frmOldCreateCallNo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCallNo) {
        if (event->type() == QEvent::FocusOut)
            txtCallNo->setText(txtCallNo->text().toUpper());
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // A key that was handled is swallowed here, so the box does not process it a second
            // time.
            if (txtCallNo_KeyDown(key->key(), key->modifiers()))
                return true;
        }
        // the box's own keys, not the dialog's shortcuts, while it has the focus
        if (event->type() == QEvent::ShortcutOverride) {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12)
                || !groupOfKey(key->key(), key->modifiers()).isEmpty()) {
                // Accepting the override makes Qt send the key on as a normal key press, which the
                // branch above then handles. F3 is claimed as well, though txtCallNo_KeyDown does
                // nothing with it.
                event->accept();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key is used up, even if it had no effect, for instance because the text
// holds no separator. False lets the box treat it as ordinary input.
bool frmOldCreateCallNo::txtCallNo_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_F1) {
        if (blnClassPart()) {
            if (authorNumbers())
                subAuthorNo();
            else
                subClassSerial(QStringLiteral("01"));
        }
        return true;
    }
    if (key == Qt::Key_F2) {
        if (blnClassPart())
            subAuthorNo();
        return true;
    }
    if (key == Qt::Key_F4) {
        subUniqueNo();
        return true;
    }
    const QString group = groupOfKey(key, modifiers);
    if (group.isEmpty())
        return false;
    // A group key without a row in the group table is swallowed without any action.
    if (!isGroup(group))
        return true;
    // The title shows the group even when the class part is still missing.
    setWindowTitle(QStringLiteral("分配索书号      ") + strGetClsGroupName(group));
    if (blnClassPart())
        subClassSerial(group);
    return true;
}

// With "/" as the separator, "tp3/12" becomes "TP3/12" and m_strClassNo becomes "TP3". Without a
// separator it returns false and m_strClassNo keeps its earlier value, so callers must test the
// result before using it.
bool frmOldCreateCallNo::blnClassPart()
{
    txtCallNo->setText(txtCallNo->text().toUpper());
    const QString sep = LIB_CallNoSeparator();
    const qsizetype at = txtCallNo->text().indexOf(sep);
    if (at < 0)
        return false;
    m_strClassNo = txtCallNo->text().left(at);
    return true;
}

void frmOldCreateCallNo::caretToEnd()
{
    txtCallNo->setCursorPosition(int(txtCallNo->text().size()));
}

QString frmOldCreateCallNo::chosenScheme() const
{
    return rowCode(m_varClsList, cmbClsCode);
}

void frmOldCreateCallNo::subAuthorNo()
{
    AuthorNoInput in { m_strClassNo, LIB_CallNoSeparator(), strMarcType, strAuthor, strAuthorPY };
    QString text;
    const int status = intGetAuthorNo(in, text);
    // Taken back before the status is looked at, so the author that intGetAuthorNo leaves in its
    // input is kept for the next call even after an error.
    strAuthor = in.author;
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    txtCallNo->setText(text);
    caretToEnd();
}

void frmOldCreateCallNo::subUniqueNo()
{
    const QString t = txtCallNo->text().toUpper().trimmed();
    txtCallNo->setText(t);
    // Without a separator there is no complete call number to search from; the text has been
    // trimmed and put in capitals all the same.
    if (!t.contains(LIB_CallNoSeparator()))
        return;
    QString freeNo;
    if (intFirstFreeCallNo(t, freeNo) != 0) {
        // A failed search is passed over quietly: the error state is cleared so that it does not
        // surface in a later message, and the typed number stays.
        LIB_ClearErrState();
        return;
    }
    txtCallNo->setText(freeNo);
    caretToEnd();
}

// Looks up the serial row for document type, scheme, class and group. If it exists, the call
// number is built from its highest serial; if not, the worker is offered a new row, and the text
// in the box is left as it is.
void frmOldCreateCallNo::subClassSerial(const QString &group)
{
    m_strGrpCode = group;
    const ClassSerialKey key { m_strDocType, chosenScheme(), m_strClassNo, group };
    ClassSerialRead row;
    {
        StorageHourglass busy;
        if (intReadClassSerial(key, row) != 0) {
            LIB_ClearErrState();
            return;
        }
    }
    if (!row.found) {
        subAddClassSerial();
        return;
    }
    // The key is kept just for a row that was found, together with the pending flag. cmdOk_Click
    // passes both on, so the registration knows which serial row the number came from.
    m_serialKey = key;
    m_strMaxSerial = row.maxSerial;
    txtCallNo->setText(LIB_SerialCallNo(m_strClassNo, LIB_CallNoSeparator(), m_strMaxSerial));
    caretToEnd();
    m_blnSerialPending = true;
}

void frmOldCreateCallNo::subAddClassSerial()
{
    const QString question = QStringLiteral("Q未检索到") + strGetClsGroupName(m_strGrpCode) + u' '
        + cmbClsCode->currentText() + u' ' + strGetDocTypeName(m_strDocType) + u' ' + m_strClassNo
        + QStringLiteral("类的最大号\r\n    分类种次表中新增该分类？");
    // Answer 2 declines, and nothing is inserted.
    if (LIB_MsgBox(question) == 2)
        return;
    ClassSerialRow row { m_strDocType, chosenScheme(), m_strClassNo, QString(), QStringLiteral("0"),
        QString(), m_strGrpCode };
    StorageHourglass busy;
    if (intInsertClassSerial(row) != 0)
        LIB_ShowError();
}

// Registers the number with the codes behind the chosen names. A refusal shows its text and an
// error is reported; both leave the dialog open with the input and the pending serial intact, so
// the worker can change something and press OK again.
void frmOldCreateCallNo::cmdOk_Click()
{
    CallNoRegistration reg;
    reg.callNo = txtCallNo->text();
    reg.clsId = chosenScheme();
    reg.lendGrd = rowCode(m_varLendGrdList, cmbLendGrad);
    reg.circType = rowCode(m_varCircTypeList, cmbCircType);
    reg.marcRecNo = m_strMARC;
    reg.serialPending = m_blnSerialPending;
    reg.serialKey = m_serialKey;
    CallNoRegistered done;
    QString refusal;
    int status = 0;
    {
        StorageHourglass busy;
        status = intRegisterCallNo(reg, done, refusal);
    }
    if (status == kRefused) {
        LIB_MsgBox(refusal);
        return;
    }
    if (status != 0) {
        m_blnSuc = false;
        LIB_ShowError();
        return;
    }
    m_blnSerialPending = false;
    // The number comes from the result of the registration and not from the box, so the caller
    // gets what was really registered.
    m_strCallNoNew = done.callNo;
    m_blnSuc = true;
    accept();
}

// Opens the manager that fits parameter 21: author numbers for "0", class serials for "1". Any
// other value opens nothing.
void frmOldCreateCallNo::cmdClsMan_Click()
{
    const QString mode = LIB_GetSysPara(21).toString().trimmed();
    if (mode == QLatin1String("0")) {
        frmClsManAuthorModal dialog(this);
        LIB_SetGridCell(dialog.txtContent, txtCallNo->text());
        dialog.exec();
        return;
    }
    if (mode != QLatin1String("1"))
        return;
    const QString text = txtCallNo->text();
    const qsizetype at = text.indexOf(LIB_CallNoSeparator());
    frmClsManModal dialog(this);
    // "TP3/12" with "/" as the separator gives "TP3", followed by the document type and the
    // scheme. Without a separator the whole text is taken as the class number.
    dialog.m_strLine = (at < 0 ? text : text.left(at)) + u'|' + m_strDocType + u'|' + chosenScheme();
    // The global carries the choice back from the dialog. Cleared beforehand, it is non-empty
    // afterwards only if a number was chosen this time, and an older choice can't overwrite the
    // text.
    g_strMissCallNo.clear();
    dialog.exec();
    if (!g_strMissCallNo.isEmpty()) {
        txtCallNo->setText(g_strMissCallNo);
        caretToEnd();
    }
}
