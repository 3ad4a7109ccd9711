#include "platform/FlexGridDelegate.h"

#include "platform/DelimiterMark.h"
#include "platform/FlexGrid.h"
#include "platform/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kCellMargin = kFlexCellMargin;

QIcon ellipsisIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pm);
}

QPen gridPen(const FlexLook &look, bool fixed)
{
    QPen pen(fixed ? look.gridColorFixed : look.gridColor);
    pen.setWidth(look.gridLineWidth);
    return pen;
}

} // namespace

Qt::Alignment flexQtAlignment(FlexAlign a, bool number)
{
    switch (a) {
    case FlexAlign::LeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case FlexAlign::LeftCenter:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexAlign::LeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case FlexAlign::CenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case FlexAlign::CenterCenter:
        return Qt::AlignCenter;
    case FlexAlign::CenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexAlign::RightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case FlexAlign::RightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case FlexAlign::RightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    case FlexAlign::General:
        break;
    }
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

FlexGridDelegate::FlexGridDelegate(FlexGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QString FlexGridDelegate::inputMask(const QString &flexMask)
{
    QString out;
    for (QChar ch : flexMask) {
        switch (ch.unicode()) {
        case '0':
            out += QLatin1Char('9');
            break; // a digit, required
        case '9':
            out += QLatin1Char('0');
            break; // a digit, optional
        case '#':
            out += QLatin1Char('#');
            break;
        case 'L':
            out += QLatin1Char('A');
            break;
        case '?':
            out += QLatin1Char('a');
            break;
        case 'A':
            out += QLatin1Char('N');
            break;
        case 'a':
            out += QLatin1Char('n');
            break;
        case '&':
            out += QLatin1Char('X');
            break;
        case 'C':
            out += QLatin1Char('x');
            break;
        case '>':
        case '<':
            out += ch;
            break;
        default:
            if (QStringLiteral("AaNnXx90Dd#HhBb>!<\\[]{}").contains(ch))
                out += QLatin1Char('\\');
            out += ch;
        }
    }
    return out;
}

QString FlexGridDelegate::lineText(const QLineEdit *line)
{
    if (line->inputMask().isEmpty())
        return delimitersStored(line->text());
    QString shown = line->displayText();
    qsizetype end = shown.size();
    while (end > 0 && shown.at(end - 1) == u' ')
        --end;
    shown.truncate(end);
    return shown;
}

QRect FlexGridDelegate::checkRect(const QRect &cell)
{
    const int side = std::min(13, std::max(cell.height() - 2, 1));
    return QRect(cell.left() + kCellMargin, cell.top() + (cell.height() - side) / 2, side, side);
}

QSize FlexGridDelegate::textSize(int row, int col, int wrapWidth) const
{
    const QFont font = m_grid->cellFont(row, col);
    const QFontMetrics fm(font);
    const QString text = delimitersShown(m_grid->displayText(row, col));
    QRect r;
    if (wrapWidth > 0)
        r = fm.boundingRect(QRect(0, 0, wrapWidth - 2 * kCellMargin, 100000), Qt::TextWordWrap, text);
    else
        r = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
    int w = r.width() + 2 * kCellMargin + 1;
    if (m_grid->checked(row, col) != FlexNoCheckbox)
        w += 13 + kCellMargin;
    return QSize(w, std::max(r.height(), fm.height()) + 2 * kCellMargin);
}

FontTextMetrics &FlexGridDelegate::gridTextMetrics() const
{
    const QFont font = m_grid->font();
    if (!m_metrics || m_metrics->font() != font)
        m_metrics = std::make_unique<FontTextMetrics>(font);
    return *m_metrics;
}

int FlexGridDelegate::textHeight(int row, int col, int wrapWidth) const
{
    const FlexGridModel *model = m_grid->flexModel();
    const FlexCellFormat *f = model->format(row, col);
    const bool ownFont = f && (f->font || f->bold);
    const bool listed = !model->isFixed(row, col) && model->colAt(col).combo.hasData;
    if (!ownFont && !listed && wrapWidth > 2 * kCellMargin) {
        FontTextMetrics &metrics = gridTextMetrics();
        const int line = metrics.lineHeight(model->textView(row, col), wrapWidth - 2 * kCellMargin);
        if (line >= 0)
            return std::max(line, metrics.fontHeight()) + 2 * kCellMargin;
    }
    return textSize(row, col, wrapWidth).height();
}

void FlexGridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const FlexGridModel *model = m_grid->flexModel();
    const int row = index.row(), col = index.column();
    const FlexLook &look = model->look();
    const bool fixed = model->isFixed(row, col);
    const FlexCellFormat *f = model->format(row, col);
    const bool showSel = m_grid->highlight() == FlexHighlight::Always
        || (m_grid->highlight() == FlexHighlight::WithFocus && m_grid->hasFocus());
    const bool isCursor = row == m_grid->row() && col == m_grid->col();
    // the cursor cell keeps its own colours, as in a spreadsheet
    const bool selected = showSel && !fixed && m_grid->isSelected(row, col) && !isCursor;
    const QRect rect = option.rect;

    painter->save();
    QColor back = f && f->back ? *f->back : (fixed ? look.backFixed : look.back);
    QColor fore = f && f->fore ? *f->fore : (fixed ? look.foreFixed : look.fore);
    if (selected) {
        back = look.backSel;
        fore = look.foreSel;
    }
    painter->fillRect(rect, back);

    QRect textRect = rect.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin);
    if (f && f->checked != FlexNoCheckbox) {
        QStyleOptionButton box;
        box.rect = checkRect(rect);
        box.state
            = QStyle::State_Enabled | (f->checked == FlexChecked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
        textRect.setLeft(box.rect.right() + kCellMargin);
    }

    if (f && !f->picture.isEmpty()) {
        const int side = std::min(16, textRect.height());
        const QRect at(textRect.left(), textRect.top() + (textRect.height() - side) / 2, side, side);
        painter->drawPixmap(at, Pictures::pixmap(f->picture, side));
        textRect.setLeft(at.right() + 1 + kCellMargin);
    }

    const QString text = delimitersShown(model->displayText(row, col));
    if (!text.isEmpty()) {
        painter->setFont(m_grid->cellFont(row, col));
        const bool number = flexNumber(text, nullptr);
        int flags = int(flexQtAlignment(m_grid->cellAlignment(row, col), number));
        if (m_grid->wordWrap())
            flags |= Qt::TextWordWrap;
        const FlexTextStyle style = m_grid->cellTextStyle(row, col);
        if (style != FlexTextStyle::Flat) {
            painter->setPen(style == FlexTextStyle::Raised ? Qt::white : QColor(128, 128, 128));
            m_texts.draw(painter, textRect.translated(1, 1), flags, text);
        }
        painter->setPen(fore);
        m_texts.draw(painter, textRect, flags, text);
    }

    const bool focusShown = isCursor && m_grid->focusRect() && m_grid->hasFocus() && !fixed;
    const FlexGridLines lines = fixed ? look.gridLinesFixed : look.gridLines;
    if (lines != FlexGridLines::None) {
        const bool vertical = lines == FlexGridLines::Flat || lines == FlexGridLines::Vertical;
        const bool horizontal = lines == FlexGridLines::Flat || lines == FlexGridLines::Horizontal;
        // A line of one pixel stays inside its cell, so it may be drawn after every cell;
        // a wider one reaches into the cells after it, which draw over it, and what the
        // cell draws over its lines (a border, the focus rectangle) must come after them.
        if (m_gathering && look.gridLineWidth <= 1 && !(f && f->border) && !focusShown) {
            if (vertical)
                m_lines.add(fixed, QLine(rect.topRight(), rect.bottomRight()));
            if (horizontal)
                m_lines.add(fixed, QLine(rect.bottomLeft(), rect.bottomRight()));
        } else {
            painter->setPen(gridPen(look, fixed));
            if (vertical)
                painter->drawLine(rect.topRight(), rect.bottomRight());
            if (horizontal)
                painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        }
    }
    if (f && f->border) {
        const FlexBorder &b = *f->border;
        const QColor c = b.color.isValid() ? b.color : QColor(Qt::black);
        if (b.left > 0)
            painter->fillRect(QRect(rect.left(), rect.top(), b.left, rect.height()), c);
        if (b.top > 0)
            painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), b.top), c);
        if (b.right > 0)
            painter->fillRect(QRect(rect.right() - b.right + 1, rect.top(), b.right, rect.height()), c);
        if (b.bottom > 0)
            painter->fillRect(QRect(rect.left(), rect.bottom() - b.bottom + 1, rect.width(), b.bottom), c);
    }
    if (focusShown) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawRect(rect.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

void FlexGridDelegate::beginPaint()
{
    m_gathering = FlexTextLayouts::enabled();
}

void FlexGridDelegate::endPaint(QPainter &painter)
{
    m_gathering = false;
    if (m_lines.empty())
        return;
    const FlexLook &look = m_grid->flexModel()->look();
    m_lines.flush(painter, gridPen(look, false), gridPen(look, true));
}

QSize FlexGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return textSize(index.row(), index.column());
}

QWidget *FlexGridDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const FlexColumn &column = m_grid->flexModel()->colAt(index.column());
    const int row = index.row(), col = index.column();
    if (m_grid->flexModel()->isFixed(row, col) || m_grid->checked(row, col) != FlexNoCheckbox)
        return nullptr;
    bool cancel = false;
    emit m_grid->beforeEdit(row, col, cancel);
    if (cancel)
        return nullptr;
    QWidget *editor = nullptr;
    if (!column.combo.ellipsis && !column.combo.texts.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(column.combo.editable);
        for (int i = 0; i < column.combo.texts.size(); ++i)
            combo->addItem(column.combo.texts.at(i), column.combo.datas.at(i));
        connect(combo, &QComboBox::currentTextChanged, m_grid, &FlexGrid::changeEdit);
        editor = combo;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        if (!column.editMask.isEmpty())
            line->setInputMask(FlexGridDelegate::inputMask(column.editMask));
        line->setMaxLength(m_grid->editMaxLength() > 0 ? m_grid->editMaxLength() : 32767);
        if (column.combo.ellipsis) {
            QAction *button = line->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("cellButton"));
            connect(button, &QAction::triggered, m_grid,
                [grid = m_grid, row, col] { emit grid->cellButtonClicked(row, col); });
        }
        connect(line, &QLineEdit::textEdited, m_grid, &FlexGrid::changeEdit);
        editor = line;
    }
    editor->setFont(m_grid->cellFont(row, col));
    m_grid->editorOpened(editor, row, col);
    return editor;
}

void FlexGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = m_grid->textMatrix(index.row(), index.column());
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const FlexComboItems &items = m_grid->flexModel()->colAt(index.column()).combo;
        const int i = int(items.hasData ? items.datas.indexOf(text) : items.texts.indexOf(text));
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(i);
        if (i < 0 && combo->isEditable())
            combo->setEditText(text);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (lineText(line) != text)
            line->setText(delimitersShown(text));
    }
}

void FlexGridDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const FlexComboItems &items = m_grid->flexModel()->colAt(index.column()).combo;
        const int i = combo->currentIndex();
        if (combo->isEditable() && (i < 0 || combo->itemText(i) != combo->currentText()))
            text = combo->currentText();
        else if (i >= 0)
            text = items.hasData ? items.datas.at(i) : items.texts.at(i);
        else
            return;
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        text = lineText(line);
    }
    model->setData(index, text, Qt::EditRole);
}

bool FlexGridDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease || m_grid->editable() == FlexEditable::None)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const int row = index.row(), col = index.column();
    const int state = m_grid->checked(row, col);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (state == FlexNoCheckbox || mouse->button() != Qt::LeftButton || m_grid->flexModel()->isFixed(row, col)
        || !checkRect(option.rect).contains(mouse->position().toPoint()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool cancel = false;
    emit m_grid->beforeEdit(row, col, cancel);
    if (cancel)
        return true;
    m_grid->setChecked(row, col, state == FlexChecked ? FlexUnchecked : FlexChecked);
    emit m_grid->afterEdit(row, col);
    return true;
}

// The line editor shows delimiters as marks; a copy or cut out of it hands out character 31.
bool FlexGridDelegate::copyStoredText(QWidget *editor, const QKeyEvent &key)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const bool cut = key.matches(QKeySequence::Cut);
    if (!line || !(cut || key.matches(QKeySequence::Copy)) || !line->hasSelectedText()
        || line->echoMode() != QLineEdit::Normal)
        return false;
    const QString stored = delimitersStored(line->selectedText());
    if (cut)
        line->cut();
    QGuiApplication::clipboard()->setText(stored);
    return true;
}

bool FlexGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (event->type() == QEvent::KeyPress && editor == m_grid->editorWidget() && !m_replaying) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_grid->m_editRow, col = m_grid->m_editCol;
        int code = key->key();
        emit m_grid->keyDownEdit(row, col, code, key->modifiers());
        if (code == 0)
            return true;
        if (copyStoredText(editor, *key))
            return true;
        if (!key->text().isEmpty()) {
            const int original = key->text().at(0).unicode();
            int ch = original;
            emit m_grid->keyPressEdit(row, col, ch);
            if (ch == 0)
                return true;
            if (ch != original) {
                const QString replaced { QChar(char16_t(ch)) };
                QKeyEvent other(QEvent::KeyPress, 0, key->modifiers(), replaced);
                m_replaying = true;
                QApplication::sendEvent(editor, &other);
                m_replaying = false;
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
