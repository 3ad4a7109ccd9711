#pragma once
// The fixed-field editor of MARC 21 records: the leader or a coded field whose groups are
// alternative layouts of the whole text, one per material type, shown one at a time.

#include "marc/dialogs/FixFieldInputBase.h"

class frmUSFixFieldInput : public FixFieldInputBase
{
    Q_OBJECT
public:
    explicit frmUSFixFieldInput(QWidget *parent = nullptr);

    // The record's document class (0 monograph, 1 serial), kept for the opener.
    int iDocType = 0;
    // Type of record and bibliographic level (leader positions 6 and 7): the material type
    // field 008 opens at.
    QString strRecType;

    QLabel *Label1 = nullptr;
    QLabel *lblDocType = nullptr;

protected:
    void cutText() override;
    void subShowFrames(int g) override;
    int firstGroup() const override;
    int groupAfterRecut() const override { return m_intCurSub; }
    QString groupHead(int g) const override;
    QString workingText() const override;
    QString finalText() const override;
    int extraLineHeight() const override;
    void placeExtraLine(int top, int left, int width) override;
};
