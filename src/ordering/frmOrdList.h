#pragma once
// The order list: the document of the kinds 2 to 7 (order catalogue, order search result,
// comparisons). Its item grid carries one row per order item, the result's column k in
// grid column k + 3; the header pane, subscriber pane and worksheet join it later.

#include "ordering/OrdGridDocument.h"

class frmOrdList : public OrdGridDocument
{
public:
    explicit frmOrdList(QWidget *parent = nullptr);
};
