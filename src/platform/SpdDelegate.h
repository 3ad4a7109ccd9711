#pragma once
// Paints the cells of a SpdGrid from its sheet (selection marks, colours, check boxes,
// buttons, pictures, borders) and makes the editors of text, number and list cells.

#include <QComboBox>
#include <QStyledItemDelegate>

class SpdModel;
struct SpdCellFormat;

// Whether the text is a number that a number cell of the format takes (an empty text is not).
bool blnFitsNumberFormat(const SpdCellFormat &format, const QString &text);

// A list cell's editor; tells when its list opens and closes.
class SpdComboEditor : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;
    bool picked = false; // the user chose an entry while the list was open

signals:
    void droppedDown();
    void closedUp();
};

class SpdDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The width of the arrow drawn at the right of a list cell that has the focus.
    static constexpr int kListArrowWidth = 13;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override;

    bool replaceOnEdit = false; // an editor opens with its text selected, so typing replaces it
    bool showFocus = true;
    bool allowOverflow = false; // left-aligned texts run on over the empty cells to their right

    // What was painted since the last reset: how it was checked that a scroll paints only
    // the cells that come into view.
    struct PaintStats
    {
        int cells = 0;
        int firstRow = 0;
        int lastRow = 0;
    };
    PaintStats stats() const { return m_stats; }
    void resetStats() { m_stats = {}; }

signals:
    void editorTextEdited(int col, int row, const QString &text);
    void comboPicked(int col, int row);
    void comboOpened(int col, int row);
    void comboClosed(int col, int row, bool picked);
    void editorKeyDown(int &key, Qt::KeyboardModifiers mods);
    void editorKeyPress(int &ch);
    // A number cell's edit ended with a text that is no number of its format; the cell was
    // given back the text it had.
    void editRefused(int col, int row, const QString &text);

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    void drawRunOn(
        QPainter *p, const SpdModel &m, const QRect &cell, int col, int row, const QFont &font) const;
    mutable PaintStats m_stats;
};
