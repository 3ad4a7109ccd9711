/*
 * Paints and edits the cells of an SpdModel shown in a table view. paint picks the drawing by cell
 * type, then lays block borders and the focus frame on top. An edit runs from createEditor through
 * setEditorData to setModelData, which writes the value or puts the old one back, while
 * eventFilter reports key presses before the editor gets them. The model counts columns and rows
 * from 1 and QModelIndex from 0, so the methods add 1 on entry. numberValidator serves both typing
 * and the final check, so the two follow the same rules.
 */
#include "platform/SpdDelegate.h"

#include "platform/SpdModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>

#include <memory>

void SpdComboEditor::showPopup()
{
    // Cleared at each opening, so a pick from an earlier one is not reported again. droppedDown
    // goes out before the list appears, closedUp after it is hidden.
    picked = false;
    emit droppedDown();
    QComboBox::showPopup();
}

void SpdComboEditor::hidePopup()
{
    QComboBox::hidePopup();
    emit closedUp();
}

namespace {

// The parent owns the validator; with a null parent the caller must delete it. Standard notation
// refuses exponents such as 1e3, and the C locale keeps the point as decimal sign whatever the
// system's settings.
QDoubleValidator *numberValidator(const SpdCellFormat &f, QObject *parent)
{
    auto *v = new QDoubleValidator(f.minimum, f.maximum, f.decimals, parent);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    return v;
}

// Null when the index belongs to some other kind of model; paint then falls back to the plain
// delegate and createEditor makes no editor.
const SpdModel *sheetOf(const QModelIndex &index)
{
    return qobject_cast<const SpdModel *>(index.model());
}

// Draws the parts of block outlines that fall on this cell, a merged cell counting as all the
// columns and rows it spans. For a block of columns 2 to 4 and rows 1 to 3, cell (2, 1) draws a
// top and a left line, and cell (3, 2) none.
void drawBorders(
    QPainter *p, const SpdModel &m, const QRect &rect, int col, int row, int colSpan, int rowSpan)
{
    const int lastCol = col + colSpan - 1, lastRow = row + rowSpan - 1;
    for (const SpdBorder &b : m.borders()) {
        const QRect &k = b.block;
        if (lastCol < k.left() || col > k.right() || lastRow < k.top() || row > k.bottom())
            continue;
        p->setPen(QPen(b.color, 1));
        // Drawn one pixel in from the right and bottom, so the lines stay inside the cell's own
        // rectangle and a neighbour's background does not paint over them.
        const QRect r = rect.adjusted(0, 0, -1, -1);
        if (row == k.top())
            p->drawLine(r.topLeft(), r.topRight());
        if (lastRow == k.bottom())
            p->drawLine(r.bottomLeft(), r.bottomRight());
        if (col == k.left())
            p->drawLine(r.topLeft(), r.bottomLeft());
        if (lastCol == k.right())
            p->drawLine(r.topRight(), r.bottomRight());
    }
}

// Whether text may run out of this cell to the right, or through it when it is empty. Other types,
// wrapped text and other alignments stop it.
bool runsOn(const SpdModel &m, int col, int row)
{
    const SpdCellFormat f = m.format(col, row);
    return (f.type == SpdCellType::Text || f.type == SpdCellType::Static) && !f.multiLine
        && (m.alignment(col, row) & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
}

} // namespace

// An empty cell shows the part of the nearest filled cell to its left that runs into it.
void SpdDelegate::drawRunOn(
    QPainter *p, const SpdModel &m, const QRect &cell, int col, int row, const QFont &font) const
{
    auto *view = qobject_cast<const QTableView *>(parent());
    if (!view)
        return;
    // At most 64 columns are searched, which bounds the work for each empty cell painted in a
    // wide, sparse row.
    for (int c = col - 1; c >= 1 && c >= col - 64; --c) {
        if (view->isColumnHidden(c - 1))
            continue;
        // Tested before the text, so even an empty cell stops the search if it is merged across
        // columns or of a kind that text does not run through.
        if (!runsOn(m, c, row) || view->columnSpan(row - 1, c - 1) > 1)
            return;
        if (m.rawText(c, row).isEmpty())
            continue;
        const QRect owner = view->visualRect(m.index(row - 1, c - 1));
        p->setFont(m.font(c, row).value_or(font));
        p->setPen(m.foreColor(c, row));
        const QString t = m.text(c, row);
        // The whole text is drawn from its owner's left edge, and the clip set in paint leaves
        // only this cell's part. With the owner at x 100 and text 120 wide, a cell starting at 150
        // shows it from its 48th pixel on, and the cells after it continue the line.
        p->drawText(
            QRect(owner.left() + 2, cell.top(), p->fontMetrics().horizontalAdvance(t) + 4, cell.height()),
            Qt::AlignLeft | Qt::AlignVCenter, t);
        return;
    }
}

void SpdDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SpdModel *m = sheetOf(index);
    if (!m)
        return QStyledItemDelegate::paint(p, option, index);
    const int col = index.column() + 1, row = index.row() + 1;
    // A count of 0 starts a new tally, so the first cell painted sets both rows whatever they held
    // before.
    if (m_stats.cells == 0 || row < m_stats.firstRow)
        m_stats.firstRow = row;
    if (m_stats.cells == 0 || row > m_stats.lastRow)
        m_stats.lastRow = row;
    ++m_stats.cells;

    const SpdCellFormat f = m->format(col, row);
    const bool selected = m->isSelectedCell(col, row);
    QColor back = selected ? m->selBackColor() : m->backColor(col, row);
    // An invalid colour means that the cell sets none of its own.
    if (!back.isValid())
        back = option.palette.color(QPalette::Base);
    p->save();
    p->fillRect(option.rect, back);
    if (const auto font = m->font(col, row))
        p->setFont(*font);
    else
        p->setFont(option.font);
    const QRect inner = option.rect.adjusted(2, 1, -2, -1);
    const Qt::Alignment align = m->alignment(col, row);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();

    switch (f.type) {
    case SpdCellType::Check: {
        QStyleOptionButton box;
        // Only the exact text 1 shows as checked; an empty cell or any other text shows as
        // unchecked.
        box.state
            = QStyle::State_Enabled | (m->text(col, row) == u'1' ? QStyle::State_On : QStyle::State_Off);
        const QSize s(
            style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight));
        box.rect = QStyle::alignedRect(Qt::LeftToRight, align, s, inner);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, option.widget);
        break;
    }
    case SpdCellType::Button: {
        QStyleOptionButton button;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = m->rawText(col, row).toString();
        const SpdPicture pic = m->picture(col, row);
        if (!pic.pixmap.isNull()) {
            button.icon = QIcon(pic.pixmap);
            button.iconSize = pic.pixmap.size();
        }
        style->drawControl(QStyle::CE_PushButton, &button, p, option.widget);
        break;
    }
    case SpdCellType::Picture: {
        const SpdPicture pic = m->picture(col, row);
        if (!pic.pixmap.isNull()) {
            // The size in logical pixels: a pixmap of 64 pixels with a device ratio of 2 takes up
            // 32. The clip is needed because a picture larger than the cell is centred and would
            // spill over its neighbours.
            const QSize s = pic.pixmap.deviceIndependentSize().toSize();
            p->setClipRect(option.rect);
            p->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, s, option.rect), pic.pixmap);
        }
        break;
    }
    default: {
        QString t = m->text(col, row);
        p->setPen(m->foreColor(col, row));
        int flags = int(align);
        if (f.multiLine) {
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            flags |= Qt::TextWordWrap;
        } else {
            // A line break would otherwise start a second line in a cell meant to show one.
            t.replace(u'\n', u' ');
        }
        QRect textRect = inner;
        // Only the focused list cell shows an arrow, and its text gives up that width.
        if ((f.type == SpdCellType::List || f.type == SpdCellType::EditableList)
            && (option.state & QStyle::State_HasFocus)) {
            QStyleOption arrow;
            arrow.rect = QRect(option.rect.right() - kListArrowWidth, option.rect.top(), kListArrowWidth - 1,
                option.rect.height());
            arrow.palette = option.palette;
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, p, option.widget);
            textRect.setRight(arrow.rect.left() - 1);
        }
        // A long text is widened past the inner margin but clipped at the cell's edge; the empty
        // cells to its right draw the rest through drawRunOn. Each cell thus paints only inside
        // itself, and can be repainted alone.
        if (allowOverflow && runsOn(*m, col, row)) {
            p->setClipRect(option.rect);
            if (t.isEmpty())
                drawRunOn(p, *m, inner, col, row, option.font);
            else
                textRect.setWidth(std::max(textRect.width(), p->fontMetrics().horizontalAdvance(t) + 4));
        }
        p->drawText(textRect, flags, t);
        break;
    }
    }

    int colSpan = 1, rowSpan = 1;
    if (auto *view = qobject_cast<const QTableView *>(parent())) {
        colSpan = std::max(1, view->columnSpan(index.row(), index.column()));
        rowSpan = std::max(1, view->rowSpan(index.row(), index.column()));
    }
    // Borders come after background and content, so neither covers them.
    if (!m->borders().isEmpty())
        drawBorders(p, *m, option.rect, col, row, colSpan, rowSpan);
    if (showFocus && (option.state & QStyle::State_HasFocus) && m->opMode() == SpdOpMode::Normal) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    p->restore();
}

QWidget *SpdDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const SpdModel *m = sheetOf(index);
    if (!m)
        return nullptr;
    auto *self = const_cast<SpdDelegate *>(this); // editors report back through the delegate's signals
    const int col = index.column() + 1, row = index.row() + 1;
    const SpdCellFormat f = m->format(col, row);
    if (f.type == SpdCellType::List || f.type == SpdCellType::EditableList) {
        auto *box = new SpdComboEditor(parent);
        box->setEditable(f.type == SpdCellType::EditableList);
        // Text typed into the box that matches no entry goes to the cell and is not added to the
        // list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(m->listItems(col, row));
        connect(
            box, &SpdComboEditor::droppedDown, self, [self, col, row] { emit self->comboOpened(col, row); });
        connect(box, &SpdComboEditor::closedUp, self,
            [self, box, col, row] { emit self->comboClosed(col, row, box->picked); });
        // activated comes only from a choice by the user, not from setEditorData setting the
        // index. The value is committed before comboPicked goes out, so that its receivers can
        // read the new cell.
        connect(box, qOverload<int>(&QComboBox::activated), self, [self, box, col, row](int) {
            box->picked = true;
            emit self->commitData(box);
            emit self->comboPicked(col, row);
        });
        // Only an editable box has a line edit.
        if (box->lineEdit()) {
            if (f.maxLength > 0)
                box->lineEdit()->setMaxLength(f.maxLength);
            // textEdited reports typing but not setText, so filling the editor is not taken for an
            // edit.
            connect(box->lineEdit(), &QLineEdit::textEdited, self,
                [self, col, row](const QString &t) { emit self->editorTextEdited(col, row, t); });
        }
        return box;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    // Without keysChecked any text can be typed, and setModelData alone decides whether it is a
    // number. maxLength is not applied to number cells.
    if (f.type == SpdCellType::Number) {
        if (f.keysChecked)
            edit->setValidator(numberValidator(f, edit));
        edit->setAlignment(Qt::AlignRight);
    } else if (f.maxLength > 0) {
        edit->setMaxLength(f.maxLength);
    }
    connect(edit, &QLineEdit::textEdited, self,
        [self, col, row](const QString &t) { emit self->editorTextEdited(col, row, t); });
    return edit;
}

void SpdDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const SpdModel *m = sheetOf(index);
    const int col = index.column() + 1, row = index.row() + 1;
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // Filling the box must not look like a change made by the user.
        const QSignalBlocker block(box);
        box->setCurrentIndex(m->listIndex(col, row));
        // After the index, because setting an index replaces the edit text. This keeps a cell text
        // that is not in the list.
        if (box->isEditable())
            box->setEditText(m->text(col, row));
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(m->rawText(col, row).toString());
        // With the text selected the first key typed replaces it; otherwise the cursor stands at
        // its end and typing adds to it.
        if (replaceOnEdit)
            edit->selectAll();
        else
            edit->deselect();
    }
}

void SpdDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        const int i = box->currentIndex();
        // The model gets one of two kinds of value: a string for typed text, an integer for a list
        // entry. With entries A and B, typing C writes "C" and picking B writes 1. A box that is
        // not editable and has nothing chosen writes nothing.
        if (box->isEditable() && (i < 0 || box->currentText() != box->itemText(i)))
            model->setData(index, box->currentText(), Qt::EditRole);
        else if (i >= 0)
            model->setData(index, i, Qt::EditRole);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString t = edit->text();
        SpdModel *m = const_cast<SpdModel *>(sheetOf(index));
        const int col = index.column() + 1, row = index.row() + 1;
        const SpdCellFormat f = m->format(col, row);
        // A number out of range, half typed or no number at all leaves the cell as it was:
        // the text the cell took while it was typed is taken back.
        if (f.type == SpdCellType::Number && !(t.isEmpty() && f.emptyTaken) && !blnFitsNumberFormat(f, t)) {
            // The order matters: after the revert, rawText gives the text from before the typing,
            // which is written back as the cell's value. editRefused goes out last, with the
            // refused text, when the cell is already restored. An empty text gets here unless the
            // format has emptyTaken.
            m->revertLiveEdit();
            model->setData(index, m->rawText(col, row).toString(), Qt::EditRole);
            emit const_cast<SpdDelegate *>(this)->editRefused(col, row, t);
            return;
        }
        model->setData(index, t, Qt::EditRole);
    }
}

void SpdDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool SpdDelegate::eventFilter(QObject *editor, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        int key = ke->key();
        // The key goes out before the editor acts on it; if it is 0 afterwards, the event is
        // swallowed.
        emit editorKeyDown(key, ke->modifiers());
        if (key == 0)
            return true;
        // Keys without a printable character, such as Backspace or the arrows, give no
        // editorKeyPress. Only a 0 has an effect here: any other value lets the original event
        // through unchanged.
        if (!ke->text().isEmpty() && ke->text()[0].isPrint()) {
            int ch = ke->text()[0].unicode();
            emit editorKeyPress(ch);
            if (ch == 0)
                return true;
        }
        // Enter ends the edit at once, so that the next statement sees the cell written.
        auto *w = qobject_cast<QWidget *>(editor);
        auto *box = qobject_cast<QComboBox *>(editor);
        // While the list is open, Enter belongs to it and picks the highlighted entry.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && w && !(box && box->view()->isVisible())) {
            // Committed before closing, as the view reads the value from the editor.
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    // Other keys and events, Tab, Escape and loss of focus among them, keep Qt's usual handling.
    return QStyledItemDelegate::eventFilter(editor, event);
}

// True only for a complete number within the format's range and decimals. With 0 to 100 and 2
// decimals, 12.50 fits, while 100.5, 1.234 and an empty text do not.
bool blnFitsNumberFormat(const SpdCellFormat &format, const QString &text)
{
    const std::unique_ptr<QDoubleValidator> check(numberValidator(format, nullptr));
    // validate takes a reference it may change, so it gets a copy.
    QString t = text;
    int pos = 0;
    return !t.isEmpty() && check->validate(t, pos) == QValidator::Acceptable;
}
