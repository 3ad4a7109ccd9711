#pragma once
// Draws FlexGrid cells from the model's formats (colours, fonts, alignment, text style,
// check boxes, borders, grid lines) and makes its editors: a line edit with the
// column's edit mask, a list for a column combo list, or a line edit with a "..." button.

#include "platform/CellTextFit.h"
#include "platform/FlexGridModel.h"
#include "platform/FlexGridPaint.h"

#include <QStyledItemDelegate>

#include <memory>

class FlexGrid;
class QKeyEvent;
class QLineEdit;

// how a cell of that alignment places its text; General: numbers right, other texts left
Qt::Alignment flexQtAlignment(FlexAlign align, bool number);
// pixels between a cell's edges and its text, on the screen and in print
inline constexpr int kFlexCellMargin = 2;

class FlexGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FlexGridDelegate(FlexGrid *grid);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Qt's mask for a mask in the grid's notation
    static QString inputMask(const QString &flexMask);
    // What a line editor holds: with an input mask, the positions as shown (a blank typed
    // stays, QLineEdit::text() would drop it), without the blanks after the last one typed.
    static QString lineText(const QLineEdit *line);
    // the rectangle of a cell's check box inside the cell rectangle
    static QRect checkRect(const QRect &cell);
    // width and height in pixels that the text of (row, col) needs, wrapped to width when given
    QSize textSize(int row, int col, int wrapWidth = -1) const;
    // textSize(row, col, wrapWidth).height(), without laying out a text of the grid's font
    // that fits on one line
    int textHeight(int row, int col, int wrapWidth) const;
    // the measures of the grid's font, kept while the font stays
    FontTextMetrics &gridTextMetrics() const;

    // Between these, the grid lines of the cells painted are gathered and drawn at the end,
    // on a painter of the view painted (its clip the paint's region).
    void beginPaint();
    void endPaint(QPainter &painter);
    // the texts kept laid out
    int keptTexts() const { return m_texts.size(); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    static bool copyStoredText(QWidget *editor, const QKeyEvent &key);

    FlexGrid *m_grid;
    bool m_replaying = false;
    mutable std::unique_ptr<FontTextMetrics> m_metrics; // of the grid's font, made when first needed
    mutable FlexTextLayouts m_texts;
    mutable FlexGridLineBatch m_lines;
    bool m_gathering = false;
};
