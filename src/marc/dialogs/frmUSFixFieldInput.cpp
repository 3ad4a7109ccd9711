/*
 * Shows a MARC 21 fixed field through one layout at a time. cutText obtains one text per group,
 * firstGroup picks the group to open by material type, and subShowFrames puts that group's title,
 * text and rows on screen. The result is the current group's text alone, without a head, so the
 * other groups' texts do not go into it.
 */
#include "marc/dialogs/frmUSFixFieldInput.h"

#include "marc/dialogs/FixFieldText.h"
#include "marc/dialogs/MarcDialogVars.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmUSFixFieldInput::frmUSFixFieldInput(QWidget *parent)
    : FixFieldInputBase(QStringLiteral("US Marc固定字段"), 23, 380, parent)
{
    setObjectName(QStringLiteral("frmUSFixFieldInput"));
    cmdOk->setText(QStringLiteral("&OK"));
    cmdCancel->setText(QStringLiteral("&Cancel"));
    cmdSelect->setText(QStringLiteral("&Select"));
    cmdSubField->setText(QStringLiteral("切换资料类型"));
    Label1 = new QLabel(QStringLiteral("资料类型："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblDocType = new QLabel(this);
    lblDocType->setObjectName(QStringLiteral("lblDocType"));
}

int frmUSFixFieldInput::extraLineHeight() const
{
    return Label1->sizeHint().height();
}

void frmUSFixFieldInput::placeExtraLine(int top, int left, int width)
{
    const int labelWidth = Label1->sizeHint().width();
    Label1->setGeometry(left, top, labelWidth, extraLineHeight());
    lblDocType->setGeometry(left + labelWidth, top, width - labelWidth, extraLineHeight());
}

void frmUSFixFieldInput::cutText()
{
    m_intSubCount = LIB_FixGroupCount(def());
    m_strSubText = LIB_CutUSFixText(def(), m_strText);
    // With a single group there is nothing to switch to, so the button is hidden.
    cmdSubField->setVisible(m_intSubCount > 1);
}

// Field 008 is judged by strRecType, which must be filled before this is asked; field 007 is
// judged by its own text. Other tags give -1.
int frmUSFixFieldInput::firstGroup() const
{
    if (g_strFixTag == QStringLiteral("008"))
        return LIB_US008MaterialType(strRecType);
    if (g_strFixTag == QStringLiteral("007"))
        return LIB_US007MaterialType(g_strFixText);
    return -1;
}

void frmUSFixFieldInput::subShowFrames(int g)
{
    lblDocType->setText(def().PartTitle.value(g));
    const QString text = m_strSubText.value(g);
    // setText() moves the caret to the end, so its place is kept and put back. In a shorter text a
    // place past the end is not taken and the caret stays at the end.
    const int caret = txtFieldContent->cursorPosition();
    if (txtFieldContent->text() != text)
        txtFieldContent->setText(text);
    txtFieldContent->setCursorPosition(caret);
    fillRows(g, text);
}

QString frmUSFixFieldInput::groupHead(int) const
{
    return QString();
}

QString frmUSFixFieldInput::workingText() const
{
    return m_strSubText.value(m_intCurSub);
}

QString frmUSFixFieldInput::finalText() const
{
    return workingText();
}
