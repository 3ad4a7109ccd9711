/*
 * Gives windows and their controls their common behaviour: position, font, theme, remembered
 * contents, key checks and modal runs. LIB_SaveFormState and LIB_LoadFormState meet in one
 * settings store, where the window's object name is the section and the control's object name the
 * key, so both names must stay the same between the two calls. Key checks go from LIB_DateKeyPress
 * through LIB_DateKeyPressOn to numberKey when the mask has no dash; each gives the key back to
 * accept it or 0 to refuse it. ModalRun works by its lifetime: the constructor restricts the
 * user's input and the destructor puts the windows back.
 */
#include "foundation/WindowHelpers.h"

#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTextEdit>

// Read at the moment a font is set, so a later change does not reach controls already done. An
// empty name, or a size that is not a positive number, leaves the control's own; the bold flag is
// applied by LIB_SetFont in either case.
QString g_strFontName;
QString g_strFontSize;
bool g_blnFontBold = false;

namespace {

constexpr int kTwipsPerPixel = 15;

// Windows without an object name share the section "Form", so equally named controls in them share
// one stored value.
QString stateSection(QWidget *control)
{
    QWidget *w = control->window();
    QString name = w ? w->objectName() : QString();
    return name.isEmpty() ? QStringLiteral("Form") : name;
}

void initOneCell(OneCellBox *grid)
{
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->setEditMaxLength(g_intIdxKeyWidth);
}

} // namespace

std::unique_ptr<QSettings> LIB_UserSettings(const QString &rootSuffix)
{
    QString title = QCoreApplication::applicationName();
    if (title.isEmpty())
        title = QStringLiteral("serials");
    // The title names both the folder and the file, so each suffix gets a separate store.
    title += rootSuffix;
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, title, title);
}

// Works in twips, 15 to a pixel. In mode 0 a window of 800x600 on a screen of 1920x1080 gets left
// (28800 - 12000) / 2 = 8400, so 560, and top (16200 - 9000) / 2 - 270 = 3330, so 222. Other modes
// put it at the top edge.
QPoint LIB_CenterPos(QSize screenPx, QSize windowPx, int mode)
{
    const int sw = screenPx.width() * kTwipsPerPixel, sh = screenPx.height() * kTwipsPerPixel;
    const int ww = windowPx.width() * kTwipsPerPixel, wh = windowPx.height() * kTwipsPerPixel;
    const int left = (sw - ww) / 2;
    int top = 0;
    if (mode == 0) {
        top = (sh - wh) / 2;
        // The lift of 270 twips (18 pixels) is left out where it would bring the window to the
        // screen's top edge or above it.
        if (top > 270)
            top -= 270;
    }
    return QPoint(left / kTwipsPerPixel, top / kTwipsPerPixel);
}

void LIB_CenterForm(QWidget *form, int mode)
{
    if (!form)
        return;
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect geo = screen->geometry();
    const QPoint p = LIB_CenterPos(geo.size(), form->frameGeometry().size(), mode);
    // The position is relative to the screen, so the screen's own corner is added; on a second
    // monitor it is not 0,0.
    form->move(geo.topLeft() + p);
}

void LIB_UnloadWidget(QWidget *form)
{
    if (!form)
        return;
    form->close();
    // Deletion waits for the event loop, so a form can be unloaded from one of its own handlers.
    // It takes place even if the form refuses to close.
    form->deleteLater();
}

void LIB_SaveFormState(QWidget *control)
{
    if (!control)
        return;
    QVariant value;
    // list index, then value, then text: the last one the control has wins
    if (auto *c = qobject_cast<QComboBox *>(control))
        value = c->currentText();
    else if (auto *l = qobject_cast<QListWidget *>(control))
        value = l->currentRow();
    else if (auto *b = qobject_cast<QAbstractButton *>(control))
        value = b->isChecked() ? 1 : 0;
    else if (auto *s = qobject_cast<QAbstractSlider *>(control))
        value = s->value();
    else if (auto *sp = qobject_cast<QSpinBox *>(control))
        value = sp->text();
    else if (auto *e = qobject_cast<QLineEdit *>(control))
        value = e->text();
    else if (auto *t = qobject_cast<QTextEdit *>(control))
        value = t->toPlainText();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(control))
        value = p->toPlainText();
    else
        return;
    auto store = LIB_UserSettings();
    store->beginGroup(stateSection(control));
    store->setValue(control->objectName(), value.toString());
    store->endGroup();
}

void LIB_LoadFormState(QWidget *control)
{
    if (!control)
        return;
    auto store = LIB_UserSettings();
    store->beginGroup(stateSection(control));
    const bool present = store->contains(control->objectName());
    const QString stored = store->value(control->objectName()).toString();
    store->endGroup();
    bool isNumber = false;
    // A control that was never saved counts as "0": a combo box or list goes to its first row, a
    // button is unchecked and a slider gets 0. Text fields use the stored text itself and become
    // empty.
    const int number = (present ? stored : QStringLiteral("0")).toInt(&isNumber);
    if (auto *c = qobject_cast<QComboBox *>(control)) {
        if (isNumber && number >= -1 && number < c->count())
            c->setCurrentIndex(number);
        // The text comes after the index because the text is what LIB_SaveFormState stores for a
        // combo box. A stored "2" first picks index 2, then, in a box that is not editable, the
        // entry reading "2" if there is one.
        if (c->isEditable())
            c->setEditText(stored);
        else if (c->findText(stored) >= 0)
            c->setCurrentIndex(c->findText(stored));
    } else if (auto *l = qobject_cast<QListWidget *>(control)) {
        // -1 is a proper value here: it is the row of a list with nothing current. A row beyond
        // the present list is ignored.
        if (isNumber && number >= -1 && number < l->count())
            l->setCurrentRow(number);
    } else if (auto *b = qobject_cast<QAbstractButton *>(control)) {
        if (isNumber)
            b->setChecked(number != 0);
    } else if (auto *s = qobject_cast<QAbstractSlider *>(control)) {
        if (isNumber)
            s->setValue(number);
    } else if (auto *sp = qobject_cast<QSpinBox *>(control)) {
        if (isNumber)
            sp->setValue(number);
    } else if (auto *e = qobject_cast<QLineEdit *>(control)) {
        e->setText(stored);
    } else if (auto *t = qobject_cast<QTextEdit *>(control)) {
        t->setPlainText(stored);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(control)) {
        p->setPlainText(stored);
    }
}

void LIB_SetFont(QWidget *control)
{
    if (!control)
        return;
    QFont f = control->font();
    if (!g_strFontName.isEmpty())
        f.setFamily(g_strFontName);
    bool ok = false;
    const double size = g_strFontSize.trimmed().toDouble(&ok);
    if (ok && size > 0)
        f.setPointSizeF(size);
    f.setBold(g_blnFontBold);
    control->setFont(f);
}

void LIB_InitFlexGrid(OneCellBox *grid)
{
    if (!grid)
        return;
    initOneCell(grid);
    LIB_SetFont(grid);
}

void LIB_InitFlexGrid2(OneCellBox *grid)
{
    if (!grid)
        return;
    initOneCell(grid);
    QFont f = grid->font();
    if (!g_strFontName.isEmpty())
        f.setFamily(g_strFontName);
    // The size is fixed here; the shared size and bold flag are not used, only the shared font
    // name.
    f.setPointSize(12);
    grid->setFont(f);
}

QString LIB_GetGridCell(const OneCellBox *grid)
{
    return grid ? grid->textMatrix(1, 1) : QString();
}

void LIB_SetGridCell(OneCellBox *grid, const QString &text)
{
    if (grid)
        grid->setTextMatrix(1, 1, text);
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The number made of two characters, or -1 when either is no digit.
int twoDigits(QChar a, QChar b)
{
    // The -1 lies outside the ranges the callers test for, so a missing or wrong first digit
    // refuses the key without a test of its own.
    return isDigit(a) && isDigit(b) ? (a.unicode() - '0') * 10 + (b.unicode() - '0') : -1;
}

// The mask sets how many digits may stand before and after the point: "###.##" allows three and
// two. Without a mask the number of digits is free and one point is allowed.
int numberKey(const QString &text, int cursor, QChar key, int keyAscii, const QString &mask)
{
    if (!isDigit(key) && key != QLatin1Char('.'))
        return 0;
    const int dotInText = text.indexOf(QLatin1Char('.'));
    if (mask.isEmpty())
        return (key == QLatin1Char('.') && dotInText >= 0) ? 0 : keyAscii;
    const int dotInMask = mask.indexOf(QLatin1Char('.'));
    const int intWidth = dotInMask >= 0 ? dotInMask : mask.size();
    const int decWidth = dotInMask >= 0 ? mask.size() - dotInMask - 1 : 0;
    if (dotInText < 0) {
        if (key == QLatin1Char('.')) {
            if (dotInMask < 0)
                return 0;
            // A point typed inside existing digits splits them, and both sides must fit. With
            // "###.##" and the text "123" it is accepted at cursor 3, but refused at cursor 0,
            // where three decimals would follow.
            return (cursor <= intWidth && text.size() - cursor <= decWidth) ? keyAscii : 0;
        }
        return text.size() < intWidth ? keyAscii : 0;
    }
    if (key == QLatin1Char('.'))
        return 0;
    // With a point in the text, the cursor decides which side grows. In "123.4" under "###.##" a
    // digit after the point fits, as one of two decimals is used; one before it is refused, as
    // three of three are.
    if (cursor > dotInText)
        return (text.size() - dotInText - 1) < decWidth ? keyAscii : 0;
    return dotInText < intWidth ? keyAscii : 0;
}

} // namespace

int LIB_DateKeyPressOn(const QString &text, int cursor, int keyAscii, const QString &mask)
{
    // Comes before the length test, or a full field could not be corrected.
    if (keyAscii == 8)
        return keyAscii;
    if (!mask.isEmpty() && text.size() >= mask.size())
        return 0;
    const QChar key(keyAscii);
    if (!mask.contains(QLatin1Char('-')))
        return numberKey(text, cursor, key, keyAscii, mask);
    const bool date = mask.size() == 10;
    // A mask with a dash but of another length than 7 or 10 is not checked any further. The month
    // and day ranges below apply to the ten-character mask only.
    if (!date && mask.size() != 7)
        return keyAscii;
    // A null character, for a cursor beyond the mask, matches none of the tests below, and neither
    // does a mask character other than these.
    const QChar m = cursor < mask.size() ? mask.at(cursor) : QChar();
    if (m == QLatin1Char('#')) {
        if (!isDigit(key))
            return 0;
    } else if (m == QLatin1Char('-') || m == QLatin1Char('.') || m == QLatin1Char(':')) {
        if (key != m)
            return 0;
    }
    // Gives a null character for a position not typed yet, which twoDigits turns into -1.
    auto at = [&text](int i) { return i < text.size() ? text.at(i) : QChar(); };
    switch (cursor) {
    case 0:
        return (key == QLatin1Char('1') || key == QLatin1Char('2')) ? keyAscii : 0;
    case 1:
        // With the key this makes the first two digits of the year: "18" is refused, "19" and "20"
        // pass.
        return twoDigits(at(0), key) >= 19 ? keyAscii : 0;
    case 5:
        if (date)
            return (key == QLatin1Char('0') || key == QLatin1Char('1')) ? keyAscii : 0;
        break;
    case 6:
        if (date) {
            // The key is judged with the digit before it: after "1" a "2" passes and a "3" is
            // refused, after "0" a "0" is refused.
            const int month = twoDigits(at(5), key);
            return (month >= 1 && month <= 12) ? keyAscii : 0;
        }
        break;
    case 8:
        if (date)
            return (key >= QLatin1Char('0') && key <= QLatin1Char('3')) ? keyAscii : 0;
        break;
    case 9:
        if (date) {
            // The month is not looked at, so 31 is accepted for every month.
            const int day = twoDigits(at(8), key);
            return (day >= 1 && day <= 31) ? keyAscii : 0;
        }
        break;
    default:
        break;
    }
    return keyAscii;
}

int LIB_DateKeyPress(QLineEdit *box, int keyAscii, const QString &mask)
{
    if (!box)
        return keyAscii;
    // A typed key replaces the selection, so it lands where the selection begins, while the cursor
    // may stand at its end.
    const int cursor = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    return LIB_DateKeyPressOn(box->text(), cursor, keyAscii, mask);
}

QString LIB_CjkFontFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

void LIB_UseCjkFont()
{
    const QString family = LIB_CjkFontFamily();
    QFont f = QApplication::font();
    // A font that is not installed is not set, because Qt would silently put another in its place.
    // Otherwise only the family changes and the size stays.
    if (f.family() == family || !QFontDatabase::families().contains(family))
        return;
    f.setFamily(family);
    QApplication::setFont(f);
}

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("color: %1").arg(linkColour().name()));
}

QColor LinkLabel::linkColour()
{
    return QColor(154, 93, 223);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The click counts on release and only inside the label, so the user can still drag away to
    // cancel it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Being a child of its window, the theme is deleted together with it.
WindowTheme::WindowTheme(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

QString WindowTheme::styleSheet()
{
    return QStringLiteral(
        "QLineEdit, QComboBox { background: white; color: black; border: 1px solid #7a8db8;"
        " border-radius: 3px; padding: 2px 4px; }"
        "QLineEdit:disabled, QComboBox:disabled { background: #d8dde8; color: #555; }"
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6fb, stop:1 #c9d3ea);"
        " color: #1d2b4f; border: 1px solid #5d6f9c; border-radius: 4px; padding: 3px 14px; }"
        "QPushButton:hover { background: #e3e9f7; }"
        "QPushButton:pressed { background: #aebbdc; }"
        "QPushButton:default { border: 2px solid #2b4a8f; }");
}

// A sheet set on the window reaches the fields and buttons inside it. It replaces whatever sheet
// the window had before.
void WindowTheme::Start()
{
    if (m_window)
        m_window->setStyleSheet(styleSheet());
}

void LIB_SetLengthTip(QLineEdit *box, int maxLength)
{
    constexpr int kFewCharacters = 10;
    // Only informs: the field's own limit is not set here. Lengths above 10 get no tip, and an
    // existing one stays.
    if (box && maxLength > 0 && maxLength <= kFewCharacters)
        box->setToolTip(QStringLiteral("最多 %1 个字符").arg(maxLength));
}

void LIB_PickGridRow(SpdGrid *grid, int row)
{
    // The column comes before the row in this call. The grid must not be null, as it is not tested
    // here.
    grid->setActiveCell(1, row);
    grid->clearSelection();
    grid->setRowSelected(row, true);
}

void LIB_GridColAdjust(SpdGrid *grid, int firstCol, int lastCol)
{
    if (!grid)
        return;
    if (lastCol == 0)
        lastCol = grid->maxCols();
    // Each column changes its width twice below, so drawing is held until all are done; a new way
    // out of the loop would have to turn it on again.
    grid->setRedraw(false);
    for (int c = firstCol; c <= lastCol; ++c) {
        grid->setColWidth(c, 100);
        grid->setColWidth(c, grid->maxTextColWidth(c) + 1);
    }
    grid->setRedraw(true);
}

// The active window and the focus are noted before anything else, since hiding and showing a
// window below can move both.
ModalRun::ModalRun(QWidget *runWindow)
    : m_active(QApplication::activeWindow())
    , m_focus(QApplication::focusWidget())
{
    QWidget *w = runWindow ? runWindow->window() : nullptr;
    if (!w) {
        // Without a window to make modal, the whole application's input is filtered instead, for
        // as long as this object lives.
        qApp->installEventFilter(this);
        return;
    }
    m_window = w;
    m_modality = w->windowModality();
    m_wasVisible = w->isVisible();
    if (m_modality == Qt::ApplicationModal && m_wasVisible)
        return;
    // a window's modality counts from its showing
    m_changed = true;
    w->hide();
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

ModalRun::~ModalRun()
{
    // Nothing to put back for a window that was modal and visible already, nor for the filter,
    // which Qt removes when this object is destroyed.
    if (!m_changed)
        return;
    if (m_window) {
        // Hidden first for the same reason as in the constructor: the old modality takes effect
        // only at the next showing. A window that was hidden before the run stays hidden.
        m_window->hide();
        m_window->setWindowModality(m_modality);
        if (m_wasVisible)
            m_window->show();
    }
    // The window is activated before the focus is set, and the focus is given back only if its
    // window is still visible.
    if (m_active && m_active->isVisible()) {
        m_active->activateWindow();
        if (m_focus && m_focus->isVisible())
            m_focus->setFocus();
    }
}

bool ModalRun::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Qt sends this event itself, so it is not spontaneous and would slip through the test below.
    case QEvent::Shortcut: // an action's key
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::Close:
        // what the user does; the program's own events of these kinds go through
        if (!event->spontaneous())
            return false;
        break;
    default:
        return false;
    }
    QWidget *modal = QApplication::activeModalWidget();
    auto *target = qobject_cast<QWidget *>(watched);
    // True holds the event back. With no modal widget active, that is the answer for every event
    // that gets this far.
    return !(modal && target && (target == modal || modal->isAncestorOf(target)));
}
