#pragma once
// Assigns a section to the worker last selected in the property-account window: the
// sections that worker may still be given, one picked with OK.

#include <QDialog>

class QPushButton;
class SpdGrid;
class frmWkrMaxNumber;

class frmWkrMaxEdit : public QDialog
{
    Q_OBJECT
public:
    explicit frmWkrMaxEdit(frmWkrMaxNumber *owner);

    SpdGrid *spdSection;
    QPushButton *cmdOk, *cmdCancel;

    // The worker's candidates into the grid; -1 (reported) leaves it empty.
    int intLoadCandidates();

private:
    void cmdOk_Click();

    frmWkrMaxNumber *m_owner;
    QString m_strWkrNo;
};
