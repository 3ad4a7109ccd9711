#pragma once
// The subscription-catalogue entry list: the document of the kinds 0 and 1. The result's
// eleven columns fill its eleven grid columns from `Pub` to `Key`.

#include "ordering/OrdGridDocument.h"

class frmOrdAsordList : public OrdGridDocument
{
public:
    explicit frmOrdAsordList(QWidget *parent = nullptr);
    // The stored state word; an unlocked list that stored none is browsing.
    qint32 State() override;
};
