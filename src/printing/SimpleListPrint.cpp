/*
 * Fills one shared preview window from the grid, sets its footer and only then prints.
 */
#include "printing/SimpleListPrint.h"

#include "platform/SpdGrid.h"
#include "printing/frmNewPrint.h"

#include <QLabel>
#include <QPointer>

void LIB_PrintCodeGrid(SpdGrid &grid, const QString &title)
{
    if (grid.maxRows() < 1)
        return;
    static QPointer<frmNewPrint> preview;
    // QPointer turns null once the window is destroyed, so the next call makes a new one.
    if (!preview)
        preview = new frmNewPrint;
    preview->Spd702Flex(grid, 1);
    preview->lblFooter()->setText(
        title + QStringLiteral("总计： ") + QString::number(grid.maxRows()) + QStringLiteral(" 个"));
    preview->PrintAll(u'|' + title, QStringLiteral("||第 %d 页"), QString(), QString());
}
