/*
 * Runs a modal dialog that edits a fixed-position field as groups of short boxes, with a list of
 * codes for the current box. Form_Load takes the text from g_strFixText and cuts it into groups,
 * and fillRows spreads one group over the boxes. Edits flow back through rebuildCurrentGroup and
 * writeWorkingText into g_strFixText, which also carries the result to the caller. Changes made in
 * the whole-text line go the other way and cut the groups anew. The tag in g_strFixTag and the
 * starting text must be set before the dialog is shown.
 */
#include "marc/dialogs/FixFieldInputBase.h"

#include "foundation/WindowHelpers.h"
#include "marc/dialogs/FixFieldText.h"
#include "marc/dialogs/MarcDialogVars.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kMargin = 8;
constexpr int kPointerWidth = 14;
constexpr int kButtonWidth = 90;
constexpr int kTwipsPerPixel = 15;

// A box holds its length plus one character of 120 twips, inside its frame.
int boxWidth(int length)
{
    // One character takes 120 / 15 = 8 pixels, so a length of 4 gives 5 * 8 + 6 = 46.
    return (length + 1) * 120 / kTwipsPerPixel + 6;
}

QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // An auto-default button in a QDialog can be pressed by Enter, which here moves through the
    // boxes.
    b->setAutoDefault(false);
    return b;
}

} // namespace

FixFieldInputBase::FixFieldInputBase(const QString &designCaption, int rows, int listWidth, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_listWidth(listWidth)
{
    setWindowTitle(designCaption);
    setModal(true);
    txtFieldContent = new QLineEdit(this);
    txtFieldContent->setObjectName(QStringLiteral("txtFieldContent"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    txtFieldContent->setFont(fixed);
    lblPointer = new QLabel(QStringLiteral(">"), this);
    lblPointer->setObjectName(QStringLiteral("lblPointer"));
    // created in the order the Tab key goes through them
    for (int k = 0; k < rows; ++k)
        addRow();
    lstEntry = new QListWidget(this);
    lstEntry->setObjectName(QStringLiteral("lstEntry"));
    cmdOk = button(this, "cmdOk");
    cmdCancel = button(this, "cmdCancel");
    cmdSubField = button(this, "cmdSubField");
    cmdSelect = button(this, "cmdSelect");

    // textChanged also fires when the program sets the text. Form_Load and cmdSelect_Click clear
    // m_blnLoaded meanwhile, so that their own writes do not cut the groups again.
    connect(txtFieldContent, &QLineEdit::textChanged, this, [this] {
        if (m_blnLoaded)
            txtFieldContent_Change();
    });
    connect(lstEntry, &QListWidget::currentRowChanged, this, &FixFieldInputBase::lstEntry_Click);
    // Clicking the row that is already current changes no row, so currentRowChanged alone would
    // miss it.
    connect(lstEntry, &QListWidget::itemClicked, this, &FixFieldInputBase::lstEntry_Click);
    connect(lstEntry, &QListWidget::itemDoubleClicked, this, &FixFieldInputBase::cmdSelect_Click);
    connect(cmdOk, &QPushButton::clicked, this, &FixFieldInputBase::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FixFieldInputBase::cmdCancel_Click);
    connect(cmdSubField, &QPushButton::clicked, this, &FixFieldInputBase::cmdSubField_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &FixFieldInputBase::cmdSelect_Click);
    for (QWidget *w : { static_cast<QWidget *>(txtFieldContent), static_cast<QWidget *>(lstEntry),
             static_cast<QWidget *>(cmdOk), static_cast<QWidget *>(cmdCancel),
             static_cast<QWidget *>(cmdSubField), static_cast<QWidget *>(cmdSelect) })
        w->installEventFilter(this);
}

// Adds one hidden label and box at the end of the two parallel lists. The index in the lists is
// the row number that eventFilter looks up, so both must grow together and keep their order.
// fillRows shows and places the pair.
void FixFieldInputBase::addRow()
{
    const int k = int(txtFrame.size());
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblFrameTitle%1").arg(k));
    auto *box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtFrame%1").arg(k));
    label->hide();
    box->hide();
    lblFrameTitle << label;
    txtFrame << box;
    box->installEventFilter(this);
}

// The definition in use, or a default-constructed one when the type or field number is out of
// range, so callers need not test m_intFieldNo first.
const FixFieldDef &FixFieldInputBase::def() const
{
    static const FixFieldDef none;
    if (iMarcType < 0 || iMarcType > 3 || m_intFieldNo < 0 || m_intFieldNo >= kFixFieldSlots)
        return none;
    return g_udtFixField[iMarcType][m_intFieldNo];
}

void FixFieldInputBase::findDefinition()
{
    m_intFieldNo = LIB_FindFixField(iMarcType, g_strFixTag);
}

void FixFieldInputBase::Form_Load()
{
    m_blnLoaded = false;
    cmdOk->setText(QStringLiteral("确定(&O)"));
    cmdCancel->setText(QStringLiteral("取消(&C)"));
    cmdSelect->setText(QStringLiteral("选择(&L)"));
    findDefinition();
    m_strText = g_strFixText;
    txtFieldContent->setText(g_strFixText);
    if (m_intFieldNo >= 0)
        setWindowTitle(def().WindowTitle);
    cutText();
    m_intCurSub = 0;
    // Has to come before any fillRows, which places the boxes by the m_rowTop, m_boxLeft and
    // m_rowHeight worked out here.
    placeControls();
    subShowFrames(0);
    const int first = firstGroup();
    // Group 0 stays on show when firstGroup() names no group of this text.
    if (first >= 0 && first < m_intSubCount) {
        m_intCurSub = first;
        subShowFrames(first);
    }
    LIB_CenterForm(this, 0);
    m_blnLoaded = true;
}

void FixFieldInputBase::txtFieldContent_Change()
{
    findDefinition();
    if (m_intFieldNo >= 0)
        setWindowTitle(def().WindowTitle);
    g_strFixText = txtFieldContent->text();
    m_strText = g_strFixText;
    cutText();
    m_intCurSub = groupAfterRecut();
    // The edited text may hold fewer groups than before, so the old index can be past the end.
    if (m_intCurSub >= m_intSubCount)
        m_intCurSub = 0;
    subShowFrames(m_intCurSub);
}

// Loads on each change from hidden to visible, so a dialog shown again starts from the current
// g_strFixText. The load runs before the base call, so the window appears with its size and
// contents settled.
void FixFieldInputBase::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        m_closing = false;
        Form_Load();
    }
    QDialog::setVisible(visible);
}

// Sizes the window for the largest group of the definition, not the one on show, so stepping
// through the groups leaves the frame as it is. The longest position name sets the label column
// and the longest position the box column.
void FixFieldInputBase::placeControls()
{
    const FixFieldDef &d = def();
    const QFontMetrics fm(font());
    // These are also the minimums: with at least one row, txtFrame[0] exists when its height is
    // read below.
    int rows = 1, labelWidth = 90, maxLength = 1;
    for (int g = 0; g < qMax(1, LIB_FixGroupCount(d)); ++g) {
        rows = qMax(rows, LIB_FixPosCount(d, g));
        for (int k = 0; k < LIB_FixPosCount(d, g); ++k) {
            labelWidth = qMax(labelWidth, fm.horizontalAdvance(LIB_FixPosName(d, g, k)) + 8);
            maxLength = qMax(maxLength, LIB_FixPosLen(d, g, k));
        }
    }
    while (txtFrame.size() < rows)
        addRow();
    m_rowHeight = txtFrame[0]->sizeHint().height();
    const int contentHeight = txtFieldContent->sizeHint().height();
    m_rowTop = kMargin + contentHeight + 10;
    m_labelLeft = kMargin + kPointerWidth;
    m_labelWidth = labelWidth;
    m_boxLeft = m_labelLeft + labelWidth;
    const int listLeft = m_boxLeft + qMax(boxWidth(maxLength), 60) + 12;
    const int listHeight = qMax(rows, 8) * m_rowHeight;
    int width = listLeft + m_listWidth + kMargin;
    lstEntry->setGeometry(listLeft, m_rowTop, m_listWidth, listHeight);
    lblPointer->setGeometry(kMargin, m_rowTop, kPointerWidth, m_rowHeight);
    int top = m_rowTop + listHeight + 10;
    if (extraLineHeight() > 0) {
        placeExtraLine(top, listLeft, m_listWidth);
        top += extraLineHeight() + 6;
    }
    const int buttonHeight = cmdOk->sizeHint().height();
    cmdOk->setGeometry(kMargin, top, kButtonWidth, buttonHeight);
    cmdCancel->setGeometry(kMargin + kButtonWidth + 8, top, kButtonWidth, buttonHeight);
    // The button lines up with the list but keeps clear of Cancel, which ends at 8 + 98 + 90 =
    // 196; the least left edge is 8 + 2 * 98 = 204.
    const int subLeft = qMax(listLeft, kMargin + 2 * (kButtonWidth + 8));
    const int subWidth = qMax(60, cmdSubField->sizeHint().width());
    cmdSubField->setGeometry(subLeft, top, subWidth, buttonHeight);
    cmdSelect->setGeometry(subLeft + subWidth + 8, top, kButtonWidth, buttonHeight);
    // QRect::right() is left + width - 1, hence the added 1.
    width = qMax(width, cmdSelect->geometry().right() + 1 + kMargin);
    txtFieldContent->setGeometry(kMargin, kMargin, width - 2 * kMargin, contentHeight);
    setFixedSize(width, top + buttonHeight + kMargin);
}

// Does nothing by default; it is called only when extraLineHeight() is above 0.
void FixFieldInputBase::placeExtraLine(int, int, int) { }

// Spreads the text `rest` of group g over the boxes and makes the first one current. m_intCurSub
// must already equal g, because txtFrame_Click picks the code list by m_intCurSub.
void FixFieldInputBase::fillRows(int g, const QString &rest)
{
    const FixFieldDef &d = def();
    const int count = LIB_FixPosCount(d, g);
    while (txtFrame.size() < count)
        addRow();
    const QStringList values = LIB_SplitFixPositions(d, g, rest);
    int top = m_rowTop;
    for (int k = 0; k < count; ++k) {
        const int length = LIB_FixPosLen(d, g, k);
        QLineEdit *box = txtFrame[k];
        box->setGeometry(m_boxLeft, top, boxWidth(length), m_rowHeight);
        // Set before the text, since a QLineEdit cuts its text to the limit in force, and the box
        // may still have the limit of another group.
        box->setMaxLength(qMax(1, length));
        box->setText(values.value(k));
        lblFrameTitle[k]->setText(LIB_FixPosName(d, g, k));
        lblFrameTitle[k]->setGeometry(m_labelLeft, top, m_labelWidth, m_rowHeight);
        lblFrameTitle[k]->show();
        box->show();
        top += m_rowHeight;
    }
    // Spare boxes are hidden and kept, ready for a group with more positions.
    for (qsizetype k = count; k < txtFrame.size(); ++k) {
        lblFrameTitle[k]->hide();
        txtFrame[k]->hide();
    }
    if (count > 0) {
        txtFrame_Click(0);
    } else {
        lstEntry->clear();
        cmdSelect->setEnabled(false);
    }
}

void FixFieldInputBase::txtFrame_Click(int k)
{
    lstEntry->clear();
    // Remembered because the focus moves to the list or the button before a code is chosen;
    // cmdSelect_Click writes into this box.
    m_intCurFrame = k;
    if (k >= 0 && k < txtFrame.size())
        lblPointer->move(lblPointer->x(), txtFrame[k]->y());
    const FixCodeList &codes = LIB_FixPosCodes(def(), m_intCurSub, k);
    const int count = int(qMin<qsizetype>(codes.Count, codes.Code.size()));
    for (int i = 0; i < count; ++i)
        lstEntry->addItem(LIB_FixCodeLine(codes, i));
    if (count > 0)
        lstEntry->setCurrentRow(0);
    // Must follow setCurrentRow, whose signal runs lstEntry_Click and enables the button. The
    // preselected row is thus not yet a choice; the user has to click it or move to another.
    cmdSelect->setEnabled(false);
}

void FixFieldInputBase::lstEntry_Click()
{
    if (lstEntry->currentRow() >= 0)
        cmdSelect->setEnabled(true);
}

// Joins the group's head and its boxes in row order into m_strSubText. The boxes are taken as they
// stand, so a short one shifts the positions after it unless it was padded first.
void FixFieldInputBase::rebuildCurrentGroup()
{
    if (m_intCurSub < 0 || m_intCurSub >= m_strSubText.size())
        return;
    QString text = groupHead(m_intCurSub);
    for (int k = 0; k < LIB_FixPosCount(def(), m_intCurSub) && k < txtFrame.size(); ++k)
        text += txtFrame[k]->text();
    m_strSubText[m_intCurSub] = text;
}

// While m_blnLoaded is set, a changed text here sets off txtFieldContent_Change, which cuts the
// groups again and shows the current one anew.
void FixFieldInputBase::writeWorkingText()
{
    g_strFixText = workingText();
    txtFieldContent->setText(g_strFixText);
}

void FixFieldInputBase::cmdSelect_Click()
{
    m_blnLoaded = false;
    const FixCodeList &codes = LIB_FixPosCodes(def(), m_intCurSub, m_intCurFrame);
    const int row = lstEntry->currentRow();
    // Without a valid row the code is empty.
    const QString code = row >= 0 && row < codes.Count ? codes.Code.value(row) : QString();
    if (m_intCurFrame >= 0 && m_intCurFrame < txtFrame.size()) {
        QLineEdit *box = txtFrame[m_intCurFrame];
        box->setText(LIB_ApplyFixCode(box->text(), code, box->maxLength()));
    }
    rebuildCurrentGroup();
    writeWorkingText();
    m_blnLoaded = true;
}

void FixFieldInputBase::cmdSubField_Click()
{
    // The boxes are about to be reused for the next group, so their text is stored first.
    rebuildCurrentGroup();
    if (m_intSubCount <= 0)
        return;
    // After the last group comes the first: with 3 groups, 2 leads to 0. The test above keeps the
    // divisor from being 0.
    m_intCurSub = (m_intCurSub + 1) % m_intSubCount;
    subShowFrames(m_intCurSub);
}

// Moves between the boxes in a ring: with 3 rows, Down or Enter leads from 2 to 0, and Up from 0
// to 2. True tells eventFilter to swallow the key.
bool FixFieldInputBase::txtFrame_KeyDown(int k, int key)
{
    const int count = LIB_FixPosCount(def(), m_intCurSub);
    if (count <= 0)
        return false;
    int next;
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
        next = (k + 1) % count;
    else if (key == Qt::Key_Up)
        next = (k == 0 ? count : k) - 1;
    else
        return false;
    QLineEdit *box = txtFrame[next];
    // Moving the focus runs txtFrame_LostFocus on the old box, which can cut and show the groups
    // again. The selection and the current row are therefore set afterwards, or that refresh could
    // undo them.
    box->setFocus(Qt::OtherFocusReason);
    // a full box takes typing only over a selection
    box->selectAll();
    txtFrame_Click(next);
    return true;
}

void FixFieldInputBase::txtFrame_LostFocus(int k)
{
    if (k < 0 || k >= LIB_FixPosCount(def(), m_intCurSub) || k >= txtFrame.size())
        return;
    QLineEdit *box = txtFrame[k];
    const int length = LIB_FixPosLen(def(), m_intCurSub, k);
    // A typed code is taken as it is, in the value list or not: the shipped lists lack codes
    // that a cataloguer must be able to enter.
    if (box->text().size() < length)
        box->setText(box->text().leftJustified(length, u' '));
    rebuildCurrentGroup();
    writeWorkingText();
}

void FixFieldInputBase::cmdOk_Click()
{
    // OK by its access key leaves the box without the focus moving
    const int k = int(txtFrame.indexOf(qobject_cast<QLineEdit *>(focusWidget())));
    // k is -1 when the focus is on anything but a row box.
    if (k >= 0)
        txtFrame_LostFocus(k);
    // With no definition there are no positions to join, so the line is taken as typed.
    if (m_intFieldNo < 0) {
        g_strFixText = txtFieldContent->text();
    } else {
        rebuildCurrentGroup();
        g_strFixText = finalText();
    }
    accept();
}

void FixFieldInputBase::cmdCancel_Click()
{
    // An empty text tells the caller that nothing was entered.
    g_strFixText = QString();
    reject();
}

void FixFieldInputBase::done(int result)
{
    // Hiding the window takes the focus from the current box. Without this mark, set first, that
    // FocusOut would run txtFrame_LostFocus and overwrite the g_strFixText that OK or Cancel has
    // just left.
    m_closing = true;
    QDialog::done(result);
}

// Handles keys, focus and mouse for the dialog's controls in one place. k is the row of the
// watched box and -1 for other controls, which get only the handling of Escape and, in the
// whole-text line, of the blank.
bool FixFieldInputBase::eventFilter(QObject *watched, QEvent *event)
{
    const int k = int(txtFrame.indexOf(qobject_cast<QLineEdit *>(watched)));
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
        // A blank typed into the whole-text line is entered as #, which keeps the position
        // visible.
        if (watched == txtFieldContent && key->text() == QStringLiteral(" ")) {
            txtFieldContent->insert(QStringLiteral("#"));
            return true;
        }
        if (k >= 0 && txtFrame_KeyDown(k, key->key()))
            return true;
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a context menu does not count as leaving the box.
        if (k >= 0 && !m_closing && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtFrame_LostFocus(k);
        break;
    }
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only Tab needs this: the arrow keys and Enter make the row current in txtFrame_KeyDown,
        // and the mouse does so on release.
        if (k >= 0 && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            txtFrame_Click(k);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (k >= 0)
            txtFrame_Click(k);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FixFieldInputBase::keyPressEvent(QKeyEvent *event)
{
    // Catches an Escape that passed no filtered control. QDialog would answer it with reject()
    // alone and leave g_strFixText filled.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
