#pragma once
// The special-character picker: accented Latin letters and a few signs that a keyboard
// cannot type, put into a text at its caret. The text comes in and goes back in
// g_strFixText, the caret in iSelStart.

#include <QDialog>

class FlexGrid;
class OneCellBox;
class QPushButton;
class WindowKeys;

class frmUniChar : public QDialog
{
    Q_OBJECT
public:
    // The caret on entry and on return; kept from one use to the next.
    static int iSelStart;

    // Loads the dialog: the table, and the editor with g_strFixText and its caret at iSelStart.
    explicit frmUniChar(QWidget *parent = nullptr);

    FlexGrid *vsfChar = nullptr;
    OneCellBox *vsfCont = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void subInitCharTable();
    void subInitEditor();
    void subEditEnded();
    void subInsertChar(const QString &c);
    void vsfChar_Click();
    void vsfCont_KeyPressEdit(int &ch);
    void cmdOk_Click();
    bool keyDown(QKeyEvent *event);

    QString m_strEditText;
    int m_intSelLen = 0;
    int m_intCaretPos = 0;
    WindowKeys *m_keys = nullptr;
};

// Shows the picker modally on g_strFixText and frmUniChar::iSelStart; true when OK closed it.
bool LIB_ShowUniChar(QWidget *parent = nullptr);
