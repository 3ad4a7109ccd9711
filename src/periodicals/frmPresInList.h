#pragma once
// The gift and exchange window "受赠与换入管理": the year-tree frame with the partner units by
// kind in its pane "赠换单位", the received-item editor as its document, the search by title
// or ISSN, kind and unit, the dealt and undealt filters, multiple selection, and the hand-over
// of the selected items to batch ordering.

#include "periodicals/PresData.h"
#include "periodicals/YearTreeList.h"

class frmPresInDetail;
class frmPresInTree;

class frmPresInList : public YearTreeList
{
public:
    explicit frmPresInList(QWidget *parent = nullptr);

    frmPresInDetail *m_frmPresInDetail = nullptr;
    frmPresInTree *m_frmPresInTree = nullptr;

    void FillSearchCond();
    void FillType();
    void FillUnit();
    // The name of the unit of that code, or of the code of that name; empty for none.
    QString strGetUnitName(const QString &strUnitCode);
    QString strGetUnitCode(const QString &strUnitName);

    // A toggle tool's pressed state, set by the code.
    bool isPressed(const char *key) const;
    void setPressed(const char *key, bool pressed);
    // The item grid to one-row (off) or to extended selection (on), with the two tools.
    void setMultiSelect(bool on);
    // What the tree filled the grid with last, run again after a batch-ordering run.
    void noteListing(const QString &unitCode, const QString &kind, int iType);

    void subSearchPresIn();
    void subBatchOrderPresIn();

protected:
    YearTreePane *newTreeForm() override;
    QWidget *newDetailForm() override;
    void detailFormReady(QWidget *detail) override;
    void fillOwnLists() override;
    void runSearch() override { subSearchPresIn(); }
    void commandClicked(const QString &key) override;

private:
    void showDealToggled(bool dealClicked);
    void selectAllToggled();
    // The kind and unit of the tree's selected node.
    void nodeUnit(QString &kind, QString &unitCode) const;
    void searchWith(const PresSearchArgs &args);
    void fillAgain();

    DbResult m_varUnitList;
    struct Listing
    {
        bool search = false;
        PresSearchArgs args;
        QString unitCode, kind;
        int iType = 0;
        bool any = false;
    } m_last;
};

// Makes the gift window and the partner-unit window available to the command dispatcher.
void LIB_RegisterPresWindows();
