#pragma once
// The result trees of the title search and the duplicate check: nodes with their keys and
// pictures ("Close" and "Open" for a root as it is folded or open, "leaf" below).

#include "ordering/TitleSearchData.h"

class QTreeWidget;
class QTreeWidgetItem;

// Prepares a result tree: no header, the root pictures follow folding and unfolding.
void LIB_InitResultTree(QTreeWidget *tree);
// Adds the nodes under their parents, in order, each with its key and picture.
void LIB_AddResultNodes(QTreeWidget *tree, const QVector<ResultNode> &nodes);
QString LIB_ResultNodeKey(const QTreeWidgetItem *node);
