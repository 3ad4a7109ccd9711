/*
 * Lets the user insert characters from a table into a text. The constructor loads g_strFixText
 * into the editor; a click in the table or a typed backslash leads to subInsertChar, which works
 * at the caret and selection remembered in iSelStart and m_intSelLen. Those two are noted when the
 * editor loses the focus, because by then the click is aimed at the table. Only cmdOk_Click writes
 * the text back, so cancelling leaves g_strFixText as it was, though iSelStart may have moved.
 */
#include "marc/dialogs/frmUniChar.h"

#include "foundation/WindowHelpers.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/UniChar.h"
#include "marc/dialogs/WindowKeys.h"
#include "platform/FlexGrid.h"
#include "platform/OneCellBox.h"
#include "platform/Twips.h"

#include <QKeyEvent>
#include <QPushButton>

int frmUniChar::iSelStart = 0;

namespace {

constexpr int kClientWidthTwips = 8100;
constexpr int kEditorHeightTwips = 600;

} // namespace

frmUniChar::frmUniChar(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUniChar"));
    setWindowTitle(QStringLiteral("西欧字符"));
    vsfChar = new FlexGrid(this);
    vsfChar->setObjectName(QStringLiteral("vsfChar"));
    vsfCont = new OneCellBox(this);
    vsfCont->setObjectName(QStringLiteral("vsfCont"));
    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    subInitCharTable();
    subInitEditor();
    LIB_CenterForm(this, 0);

    connect(vsfChar, &FlexGrid::clicked, this, &frmUniChar::vsfChar_Click);
    connect(
        vsfCont, &OneCellBox::keyPressEdit, this, [this](int, int, int &ch) { vsfCont_KeyPressEdit(ch); });
    connect(vsfCont, &OneCellBox::accepted, this, &frmUniChar::cmdOk_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmUniChar::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    vsfCont->installEventFilter(this);
    m_keys = new WindowKeys(this, [this](QKeyEvent *event) { return keyDown(event); });

    m_intSelLen = 0;
    // The text goes in before the caret is placed, since the position counts within that text.
    vsfCont->setText(g_strFixText);
    vsfCont->setFocus(Qt::OtherFocusReason);
    vsfCont->setEditSelStart(iSelStart);
}

// Row 0 and column 0 are hidden, so cell numbers start at 1 and go unchanged into strUniCharCell,
// here and in vsfChar_Click.
void frmUniChar::subInitCharTable()
{
    FlexGrid &g = *vsfChar;
    FlexRedrawGuard off(&g);
    QFont font(QStringLiteral("Times New Roman"), 18);
    font.setBold(false);
    g.setFont(font);
    g.setRows(kUniCharRows + 1);
    g.setCols(kUniCharCols + 1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setRowHidden(0, true);
    g.setColHidden(0, true);
    g.setEditable(FlexEditable::None);
    g.setScrollBars(FlexScrollBars::None);
    g.setHighlight(FlexHighlight::Never);
    g.setFocusRect(false);
    const int widthTwips = kClientWidthTwips - 100;
    // (8000 - 140) / 12 gives 655 twips for each column.
    const int colTwips = qRound((widthTwips - 140) / 12.0);
    for (int c = 1; c <= kUniCharCols; ++c) {
        g.setColWidth(c, colTwips);
        g.setColAlignment(c, FlexAlign::CenterCenter);
    }
    for (int r = 1; r <= kUniCharRows; ++r)
        for (int c = 1; c <= kUniCharCols; ++c)
            g.setTextMatrix(r, c, strUniCharCell(r, c));
    // Takes every row to be as high as row 1.
    const int heightTwips = g.rowHeight(1) * kUniCharRows + 77;
    g.setGeometry(0, 0, twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

// Stacks the editor and buttons under the table, so subInitCharTable must have set the table's
// geometry first.
void frmUniChar::subInitEditor()
{
    LIB_InitFlexGrid(vsfCont);
    vsfCont->setEditMaxLength(0);
    vsfCont->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = vsfCont->palette();
    p.setColor(QPalette::Base, QColor(240, 251, 255));
    vsfCont->setPalette(p);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a table 300 pixels high
    // from 0 has bottom 299 and the editor starts at 300.
    const int top = vsfChar->geometry().bottom() + 1;
    vsfCont->setGeometry(0, top, vsfChar->width(), twipsToPixels(kEditorHeightTwips));
    const int buttonsTop = vsfCont->geometry().bottom() + 1 + twipsToPixels(50);
    cmdOk->setGeometry(twipsToPixels(5880), buttonsTop, twipsToPixels(1005), twipsToPixels(330));
    cmdCancel->setGeometry(twipsToPixels(6945), buttonsTop, twipsToPixels(1005), twipsToPixels(330));
    // the outer height less the frame and caption the old dialog counted in it
    setFixedSize(twipsToPixels(kClientWidthTwips), buttonsTop + twipsToPixels(920 - 400));
}

bool frmUniChar::eventFilter(QObject *watched, QEvent *event)
{
    // before the line edit drops its selection on leaving
    if (watched == vsfCont && event->type() == QEvent::FocusOut)
        subEditEnded();
    if (watched == vsfCont && event->type() == QEvent::FocusIn) {
        // Coming in by Tab the line edit would select its whole text; the editor keeps its
        // caret instead, where the dialog put it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason) {
            // The substitute event passes through this filter again, but its reason is not one of
            // the three tested, so it reaches the editor and does not loop. Returning true then
            // drops the original event.
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(vsfCont, &in);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmUniChar::subEditEnded()
{
    iSelStart = vsfCont->editSelStart();
    m_intSelLen = vsfCont->editSelLength();
}

// Inserts `c` at the remembered caret and leaves the caret behind it. With the caret at 2 and one
// character inserted it ends at 3, and iSelStart follows, so the next character lands after this
// one.
void frmUniChar::subInsertChar(const QString &c)
{
    m_strEditText = vsfCont->text();
    vsfCont->setEditSelStart(iSelStart);
    // Read back from the editor, so the new caret is counted from the position the editor really
    // took.
    m_intCaretPos = vsfCont->editSelStart();
    const CaretText edited = udtInsertAtCaret(m_strEditText, iSelStart, m_intSelLen, c);
    vsfCont->setText(edited.text);
    vsfCont->setEditSelStart(m_intCaretPos + int(c.size()));
    iSelStart = vsfCont->editSelStart();
}

void frmUniChar::vsfChar_Click()
{
    const int row = vsfChar->mouseRow(), col = vsfChar->mouseCol();
    const QString c = strUniCharCell(row, col);
    if (c.isEmpty())
        return;
    // The focus returns with OtherFocusReason, which eventFilter lets through unchanged; the
    // remembered caret is set after that.
    vsfCont->setFocus(Qt::OtherFocusReason);
    vsfCont->setEditSelStart(iSelStart);
    subInsertChar(c);
}

void frmUniChar::vsfCont_KeyPressEdit(int &ch)
{
    if (ch != u'\\')
        return;
    // The backslash is replaced by the subfield mark: the key is zeroed and the mark inserted
    // instead. The focus has not left the editor, so caret and selection are read here and not in
    // subEditEnded.
    ch = 0;
    iSelStart = vsfCont->editSelStart();
    m_intSelLen = vsfCont->editSelLength();
    subInsertChar(strSubfieldMark());
}

// Also reached from the editor's accepted signal, not just from the button.
void frmUniChar::cmdOk_Click()
{
    g_strFixText = vsfCont->text();
    accept();
}

bool frmUniChar::keyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

bool LIB_ShowUniChar(QWidget *parent)
{
    frmUniChar dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
