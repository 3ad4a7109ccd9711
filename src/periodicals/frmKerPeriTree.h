#pragma once
// The tree pane "期刊级别" of the core-periodicals window: the order years, newest first, and
// under every year every core-periodical level. A level lists its core titles with whether
// each was ordered in the year; a year empties the title grid and blanks the order row.

#include "foundation/LibDb.h"
#include "periodicals/YearTreePane.h"

class frmKerPeriList;

class frmKerPeriTree : public YearTreePane
{
public:
    explicit frmKerPeriTree(frmKerPeriList *host, QWidget *parent = nullptr);

    DbResult varYear; // the order years of the last build
    DbResult varKernLevel; // level_code, level_name of the last build

    // The tree built anew from the database.
    void subShowYearList();
    // The core titles of the level with their ordered flag for the year into the title grid.
    void subGetKernOrd(const QString &strOrdYear, const QString &strLevel);

    // A level node's year (its parent's tag) and level code (the key's last character);
    // false for a node that is no level node.
    static bool blnLevelOfNode(const QString &key, const QString &parentTag, QString &year, QString &level);

protected:
    void buildTree() override { subShowYearList(); }
    void startingCommandStates() override;
    void nodeClicked(QTreeWidgetItem *node) override;

private:
    void setPrintEnabled(bool on);
    frmKerPeriList *m_host;
};
