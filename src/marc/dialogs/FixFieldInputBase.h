#pragma once
// What the CN MARC and MARC 21 fixed-field editors share: the whole-content box, one row
// (name and box of its exact length) per position of the group shown, the value list of
// the current position, and the buttons. The two editors differ in what a group is: a
// subfield following the one before (CN MARC) or another layout of the whole text (MARC 21).

#include "marc/CataBaseParam.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FixFieldInputBase : public QDialog
{
    Q_OBJECT
public:
    // The MARC kind whose definitions are used (0 to 3); the opener sets it before showing.
    int iMarcType = 0;

    QLineEdit *txtFieldContent = nullptr;
    QList<QLabel *> lblFrameTitle;
    QList<QLineEdit *> txtFrame;
    QLabel *lblPointer = nullptr;
    QListWidget *lstEntry = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSubField = nullptr;
    QPushButton *cmdSelect = nullptr;

    int m_intFieldNo = -1;
    int m_intSubCount = 0;
    int m_intCurSub = 0;
    int m_intCurFrame = 0;
    QString m_strText;
    QStringList m_strSubText;
    bool m_blnLoaded = false;

    void txtFrame_Click(int k);
    void lstEntry_Click();
    void cmdSelect_Click();
    void cmdSubField_Click();
    void txtFrame_LostFocus(int k);
    void cmdOk_Click();
    void cmdCancel_Click();

    void setVisible(bool visible) override;
    // Closing by any way: a box losing the focus to the closing writes nothing.
    void done(int result) override;

protected:
    FixFieldInputBase(const QString &designCaption, int rows, int listWidth, QWidget *parent);

    // The definition edited, or an empty one when the tag has none.
    const FixFieldDef &def() const;
    void findDefinition();
    // Fills the rows with the values of group g, hides the others and selects position 0.
    void fillRows(int g, const QString &rest);
    // The group's text from the boxes: its head (group code or nothing) and the box texts.
    void rebuildCurrentGroup();
    // Places the controls for the largest group of the definition.
    void placeControls();

    void Form_Load();
    void txtFieldContent_Change();
    // Fills m_strSubText and m_intSubCount from m_strText.
    virtual void cutText() = 0;
    virtual void subShowFrames(int g) = 0;
    // At load, after group 0 is shown: the group to open at, or -1 to stay.
    virtual int firstGroup() const { return -1; }
    // The group shown after the whole text was cut again.
    virtual int groupAfterRecut() const = 0;
    // The part of a group's text before its first position.
    virtual QString groupHead(int g) const = 0;
    // The text handed back while working (after an apply or leaving a box).
    virtual QString workingText() const = 0;
    // The text handed back by OK, from the groups as rebuilt.
    virtual QString finalText() const = 0;
    // The line above the buttons, for the material type of the MARC 21 editor.
    virtual int extraLineHeight() const { return 0; }
    virtual void placeExtraLine(int top, int left, int width);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addRow();
    bool txtFrame_KeyDown(int k, int key);
    void writeWorkingText();

    int m_listWidth;
    bool m_closing = false;
    int m_rowTop = 0, m_rowHeight = 0, m_labelLeft = 0, m_labelWidth = 0, m_boxLeft = 0;
};
