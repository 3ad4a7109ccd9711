#include "ordering/frmOrdToolTip.h"

OrdToolTipShow &frmOrdToolTip()
{
    static OrdToolTipShow show = [](const QString &, int, int, QWidget *) {};
    return show;
}

std::function<void()> &frmOrdToolTipClose()
{
    static std::function<void()> close = [] {};
    return close;
}
