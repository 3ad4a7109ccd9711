#pragma once
// The property-account window: the workers who store items in a tree, the sections each
// draws property numbers from, and the tools that assign and remove a section and open the
// category editor and the section list. A modeless window of the main window.

#include "foundation/LibDb.h"
#include "storage/frmSection.h"

#include <QPointer>
#include <QWidget>

class FlexGrid;
class QAction;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frmWkrMaxNumber : public QWidget
{
    Q_OBJECT
public:
    explicit frmWkrMaxNumber(QWidget *parent = nullptr);

    // The list's columns (column 0 the section code).
    enum { kColCode = 0, kColClass, kColPrefix, kColStart, kColEnd, kColCount };

    QToolBar *tbToolBar;
    QTreeWidget *trvWkr;
    FlexGrid *lvwMaxNumber;
    QSplitter *splitter;

    // The workers listed (wkr_no, wkr_name); node k of the tree is row k - 1.
    DbResult m_varWkrResult;
    // The worker whose sections were last loaded.
    QTreeWidgetItem *m_Node = nullptr;

    // The tool of a key: "New", "Del", "MaxNumber", "Section", "Refresh".
    QAction *tool(const QString &key) const;
    // The worker's sections into the list; -1 after reporting, the window closed.
    int intGetMaxNumber(const QString &wkrNo);
    // The tree and the list either side of the splitter at the position (twips).
    void SizeControls(int positionTwips);
    // The worker of a tree node: its row in m_varWkrResult, -1 for none.
    static int workerRow(const QTreeWidgetItem *node);
    QTreeWidgetItem *nodeByKey(const QString &key) const;
    frmSection *sectionWindow() const { return m_frmSection; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void trvWkr_NodeClick(QTreeWidgetItem *node);
    void tbToolBar_ButtonClick(const QString &key);
    void reloadCurrentWorker();
    void cmdDel();
    void setListHeaders();

    bool m_blnLoaded = false;
    QPointer<frmSection> m_frmSection;
};
