#pragma once
// The tree pane "分配地" of the shelf-number window: the order years, newest first, and under a
// year, once it is clicked, the places among the serials subscribers that receive its copies.
// A place lists its distributed titles with their shelf numbers; a year empties the list.

#include "foundation/LibDb.h"
#include "periodicals/YearTreePane.h"

class frmLabelList;

class frmLabelTree : public YearTreePane
{
public:
    explicit frmLabelTree(frmLabelList *host, QWidget *parent = nullptr);

    DbResult varYear; // the order years of the last build
    DbResult varDistLoca; // dist_loca of the year opened last

    // The year nodes built anew from the database.
    void subShowYearList();

protected:
    void buildTree() override { subShowYearList(); }
    void startingCommandStates() override;
    void nodeClicked(QTreeWidgetItem *node) override;

private:
    // The year's children replaced by its distribution places.
    void subShowLocaList(QTreeWidgetItem *yearNode);
    void setCommandsEnabled(bool on);
    frmLabelList *m_host;
};
