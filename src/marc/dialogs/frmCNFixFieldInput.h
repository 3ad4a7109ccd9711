#pragma once
// The fixed-field editor of CN MARC records: the leader ("HDR") or a coded field whose
// subfields follow one another, each a group of positions behind its delimiter and code.

#include "marc/dialogs/FixFieldInputBase.h"

class frmCNFixFieldInput : public FixFieldInputBase
{
    Q_OBJECT
public:
    explicit frmCNFixFieldInput(QWidget *parent = nullptr);

protected:
    void cutText() override;
    void subShowFrames(int g) override;
    int groupAfterRecut() const override { return 0; }
    QString groupHead(int g) const override;
    QString workingText() const override;
    QString finalText() const override;

private:
    bool isLeader() const;
};
