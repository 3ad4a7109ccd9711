#pragma once
// The core-periodicals window "重要期刊订购目录": the year-tree frame with the levels of every
// order year in its pane "期刊级别", the search by order year, level, search condition and
// text, and the printed list "重要期刊订购清单" of the titles listed.

#include "foundation/LibDb.h"
#include "periodicals/YearTreeList.h"

class frmKerPeriDetail;
class frmKerPeriTree;

class frmKerPeriList : public YearTreeList
{
public:
    explicit frmKerPeriList(QWidget *parent = nullptr);

    frmKerPeriDetail *m_frmPeriDetail = nullptr;
    frmKerPeriTree *m_frmKerPeriTree = nullptr;
    DbResult varLevels; // level_code, level_name, read once at load

    // "<不定>" and the levels, "<不定>" chosen.
    void FillLevelCode();
    // The ordered core titles that the tool bar's year, level, condition and text select.
    void subSearch();
    // The title grid through the print workbench.
    void subPrint();
    // What filled the title grid: the year and level code of the search or of the tree's level
    // (empty when none was chosen); the printed heading names them.
    void subNoteListing(const QString &year, const QString &levelCode);

protected:
    YearTreePane *newTreeForm() override;
    QWidget *newDetailForm() override;
    void detailFormReady(QWidget *detail) override;
    void fillOwnLists() override { FillLevelCode(); }
    void runSearch() override { subSearch(); }
    void commandClicked(const QString &key) override;

private:
    QString m_strListedYear, m_strListedLevel;
};

// Makes the window available to the command dispatcher.
void LIB_RegisterKerPeriWindow();
