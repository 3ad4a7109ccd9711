#pragma once
// The tree pane of the year-tree windows: a docking frame of its own (`dsTree`) with the
// commands `cmdExpand` "展开" and `cmdRefresh` "刷新", and the two-level tree `trvYearTree`,
// whose nodes carry their keys (the kind of node and the codes a click needs) and tags.
// Top nodes, and only they, have keys beginning with "P". A window's pane builds its tree,
// answers a node click and sets its host's starting command states.

#include <QWidget>

class DockFrame;
class QTreeWidget;
class QTreeWidgetItem;

class YearTreePane : public QWidget
{
public:
    DockFrame *dsTree = nullptr;
    QTreeWidget *trvYearTree = nullptr;

    static QString keyOf(const QTreeWidgetItem *node);
    static QString tagOf(const QTreeWidgetItem *node);
    // The node with the key; nullptr when the tree has none.
    QTreeWidgetItem *node(const QString &key) const;
    QString selectedKey() const;

    // The pane's load: the tree built, the host's starting command states set. Run by the
    // host when it takes the pane, and by "刷新".
    void load();
    // The click on a node, as the user's click runs it.
    void trvYearTree_NodeClick(QTreeWidgetItem *node);

protected:
    // expandClicksYears: "展开" runs the click of each top node it passes and then of the
    // selected node again (the year trees); otherwise it only expands.
    YearTreePane(
        const QString &objectName, const QString &caption, bool expandClicksYears, QWidget *parent = nullptr);

    virtual void buildTree() = 0;
    virtual void startingCommandStates() = 0;
    virtual void nodeClicked(QTreeWidgetItem *node) = 0;

    // A top node (key "P…") and a child under it.
    QTreeWidgetItem *addTopNode(const QString &key, const QString &text, const QString &tag);
    QTreeWidgetItem *addChildNode(QTreeWidgetItem *parent, const QString &key, const QString &text);

private:
    void command(const QString &key);
    void cmdExpand();

    bool m_expandClicksYears;
};
