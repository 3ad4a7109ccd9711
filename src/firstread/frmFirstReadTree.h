#pragma once
// The tree pane of the first-read frame: the order years, newest first, and under every year
// every priority reader; a click on a reader lists the reader's titles of that year in the
// document, a click on a year empties it.

#include <QWidget>

class DockFrame;
class QTreeWidget;
class QTreeWidgetItem;
class frmFirstReadDetail;

class frmFirstReadTree : public QWidget
{
public:
    explicit frmFirstReadTree(frmFirstReadDetail *detail, QWidget *parent = nullptr);

    DockFrame *dsTree = nullptr;
    QTreeWidget *trvYearTree = nullptr;

    // The tree built anew from the database.
    void subShowYearList();
    // The titles of a reader's list ordered in a year into the document.
    void subPeriDetail(const QString &strOrdYear, const QString &strReaderCode);
    void trvYearTree_NodeClick(QTreeWidgetItem *node);

    // "P" + year for a year node, "L" + its year's key + reader code for a reader node.
    static QString keyOf(const QTreeWidgetItem *node);
    static QString tagOf(const QTreeWidgetItem *node);

private:
    void command(const QString &key);
    frmFirstReadDetail *m_detail;
};
