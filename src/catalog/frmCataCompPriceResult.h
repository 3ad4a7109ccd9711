#pragma once
// The price comparison's result "价格比较结果": the matched pairs in three folding groups
// (the first side's annual price higher, equal, lower), docked in the catalogue window as
// "PRICE_COMP_RESULT".

#include "foundation/LibDb.h"

#include <QPointer>
#include <QWidget>

class SpdGrid;

class frmCataCompPriceResult : public QWidget
{
public:
    explicit frmCataCompPriceResult(QWidget *parent = nullptr);
    // The one shared instance, loaded when none is.
    static frmCataCompPriceResult *shared();

    bool mvarGroupMode = false;
    SpdGrid *spdCompResult = nullptr;

    void RefreshSpread();
    // A header row after row `after` (0 appends); the row it became.
    int InsertGroupHeader(const QString &caption, int after);
    // Empties the grid and writes the pairs of a price result (largest difference first) as
    // the three groups.
    void subFillGroups(const DbResult &pairs);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void subFoldGroupRows(int row);
};
