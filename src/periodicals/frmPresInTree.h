#pragma once
// The tree pane "赠换单位" of the gift window: the kinds "受赠" (key "PA") and "换入" ("PB") with
// the partner units of each under them ("AA" or "BB" and the unit code); a unit of both kinds
// stands under both. A unit lists its undealt items of that kind; a kind empties the list.

#include "foundation/LibDb.h"
#include "periodicals/YearTreePane.h"

class frmPresInList;

class frmPresInTree : public YearTreePane
{
public:
    explicit frmPresInTree(frmPresInList *host, QWidget *parent = nullptr);

    // The tree built anew from the partner units; the first node selected.
    void subShowType();
    // The unit's items of the kind, undealt (0), dealt (1) or all (999), into the editor's grid.
    void subGetPresInDetail(const QString &strUnitCode, const QString &strPEProp, int iType);

protected:
    void buildTree() override { subShowType(); }
    void startingCommandStates() override { }
    void nodeClicked(QTreeWidgetItem *node) override;

private:
    frmPresInList *m_host;
    DbResult m_varUnits;
};
