#pragma once
// The shelf-number window "排架号管理": the year-tree frame with the distribution places of every
// order year in its pane "分配地", the search by order year, place, search condition and text,
// the commands that fill the shelf numbers in bulk and save them, and the printed list
// "排架号清单" of the rows listed.

#include "periodicals/YearTreeList.h"

class frmLabelDetail;
class frmLabelTree;

class frmLabelList : public YearTreeList
{
public:
    explicit frmLabelList(QWidget *parent = nullptr);

    frmLabelDetail *m_frmLabelDetail = nullptr;
    frmLabelTree *m_frmLabelTree = nullptr;

    // "<不定>" and the module's locations, "<不定>" chosen.
    void FillLocaList();
    // The distributed titles that the tool bar's year, place, condition and text select.
    void subSearchLabel();
    // The grid through the print workbench.
    void subPrintLabel();
    // What filled the grid: the year and place code of the search or of the tree's place
    // (empty when none was chosen); the printed heading names them.
    void subNoteListing(const QString &year, const QString &place);

protected:
    YearTreePane *newTreeForm() override;
    QWidget *newDetailForm() override;
    void detailFormReady(QWidget *detail) override;
    void fillOwnLists() override { FillLocaList(); }
    void runSearch() override { subSearchLabel(); }
    void commandClicked(const QString &key) override;

private:
    QString m_strListedYear, m_strListedPlace;
};

// Makes the window available to the command dispatcher.
void LIB_RegisterLabelWindow();
