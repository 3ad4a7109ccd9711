#include "ordering/frmOrdAsordList.h"

namespace {
constexpr int kFirstDataCol = 2;
} // namespace

frmOrdAsordList::frmOrdAsordList(QWidget *parent)
    : OrdGridDocument(kFirstDataCol, parent)
{
    setObjectName(QStringLiteral("frmOrdAsordList"));
}

qint32 frmOrdAsordList::State()
{
    const qint32 s = OrdGridDocument::State();
    return s == dfsNotSet && !Locked() ? dfsBrowse : s;
}
