#pragma once
// A one-cell text entry that holds any Unicode text. Its one cell is (1, 1); the text of
// that cell is the box's text at every keystroke, so an action started while typing
// reads what has been typed.

#include <QLineEdit>

class OneCellBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit OneCellBox(QWidget *parent = nullptr);

    // only cell (1, 1) holds text; any other cell reads empty and ignores writes
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    void setEditMaxLength(int n); // 0: no limit
    int editMaxLength() const;

    // the editor is always open: these are the line's text, caret and selection
    QString editText() const { return text(); }
    int editSelStart() const;
    void setEditSelStart(int pos);
    int editSelLength() const;
    void setEditSelLength(int n);
    QString editSelText() const { return selectedText(); }
    // puts the focus into the box with its whole text selected
    void editCell();

signals:
    // a key or character set to 0 is dropped; Enter arrives as character 13
    void keyDownEdit(int row, int col, int &key, Qt::KeyboardModifiers modifiers);
    void keyPressEdit(int row, int col, int &ch);
    void changeEdit();
    // Enter was pressed: the window's main action runs
    void accepted();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_replaying = false;
};
