/*
 * Reads the measures of the slip sheet from the user's settings and places the two printed lines
 * in proportion to the slip's height.
 */
#include "handover/TransSlips.h"

#include "foundation/WindowHelpers.h"

#include <QSettings>

spinelabels::LabelParams LIB_TransSlipParams(const QSettings &s)
{
    // Text that is no number, or a negative value, falls back to the default instead of reaching
    // the layout.
    const auto mm = [&s](const char *key, double def) {
        bool ok = false;
        const double v = s.value(QStringLiteral("TransLabel/") + QLatin1String(key), def).toDouble(&ok);
        return ok && v >= 0 ? v : def;
    };
    spinelabels::LabelParams p;
    p.width = mm("Width", 80);
    p.height = mm("Height", 30);
    p.top = mm("Top", 5);
    p.bottom = mm("Bottom", 5);
    p.left = mm("Left", 5);
    p.right = mm("Right", 5);
    p.rows = int(mm("Rows", 0));
    p.cols = int(mm("Cols", 0));
    p.numPerItem = 1;
    p.center = 0;
    p.centerV = 1;
    // the title in the upper part of the slip, the shelf label below it
    auto &title = p.items[0];
    title.print = true;
    // With the default height of 30 mm the title starts at 4.5 mm and the label at 16.5 mm.
    title.top = spinelabels::mmToTwips(p.height * 0.15);
    title.fontSize = 10;
    auto &label = p.items[1];
    label.print = true;
    label.top = spinelabels::mmToTwips(p.height * 0.55);
    label.fontSize = 12;
    label.bold = true;
    return p;
}

spinelabels::LabelParams LIB_TransSlipParams()
{
    return LIB_TransSlipParams(*LIB_UserSettings());
}
