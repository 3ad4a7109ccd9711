/*
 * Fits the shared fixed-field editor to CN MARC, where groups follow one another in the text and
 * each starts with a two-character code. The leader has no code, so its group is shown and rebuilt
 * whole.
 */
#include "marc/dialogs/frmCNFixFieldInput.h"

#include "foundation/OptionVars.h"
#include "marc/dialogs/FixFieldText.h"
#include "marc/dialogs/MarcDialogVars.h"

#include <QFontDatabase>
#include <QPushButton>

frmCNFixFieldInput::frmCNFixFieldInput(QWidget *parent)
    : FixFieldInputBase(QStringLiteral("CN Marc固定字段"), 22, 280, parent)
{
    setObjectName(QStringLiteral("frmCNFixFieldInput"));
    cmdSubField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

bool frmCNFixFieldInput::isLeader() const
{
    return g_strFixTag == QStringLiteral("HDR");
}

void frmCNFixFieldInput::cutText()
{
    m_strSubText = LIB_CutCNFixText(def(), m_strText, isLeader());
    m_intSubCount = int(m_strSubText.size());
    // With a single group there is nothing to switch to.
    cmdSubField->setVisible(m_intSubCount > 1);
}

void frmCNFixFieldInput::subShowFrames(int g)
{
    // The second character of the group's code: for group 1, index 3 of SubField.
    cmdSubField->setText(QStringLiteral("$") + def().SubField.mid(2 * g + 1, 1));
    const QString group = m_strSubText.value(g);
    fillRows(g, isLeader() ? group : group.mid(2));
}

QString frmCNFixFieldInput::groupHead(int g) const
{
    return isLeader() ? QString() : m_strSubText.value(g).left(2);
}

QString frmCNFixFieldInput::workingText() const
{
    return m_strSubText.join(QString());
}

QString frmCNFixFieldInput::finalText() const
{
    // Delimiters are replaced only here; the working text keeps character 31.
    return LIB_FixDisplayDelimiters(workingText(), g_intSubIdRep);
}
