#include "ordering/frmOrdList.h"

namespace {
// The result's first column, new_ord_flag, fills `NewPic`, the table's second entry.
constexpr int kFirstDataCol = 3;
} // namespace

frmOrdList::frmOrdList(QWidget *parent)
    : OrdGridDocument(kFirstDataCol, parent)
{
    setObjectName(QStringLiteral("frmOrdList"));
}
