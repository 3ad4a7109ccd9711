#pragma once
// The MARC-subfield dialog: the subfield format for Chinese MARC records and the one for
// US MARC records, checked on Enter and written into the cell it was opened for.

#include <QDialog>

#include <functional>

class FlexGrid;
class QLineEdit;

class frmFlexPrtNode : public QDialog
{
    Q_OBJECT
public:
    explicit frmFlexPrtNode(QWidget *parent = nullptr);

    QLineEdit *txtCN() const { return m_cn; }
    QLineEdit *txtUS() const { return m_us; }
    // called with the column after a confirmed entry into a workbench column
    std::function<void(int col)> showMarc;

    // opens modally near the cell (row, col) of the grid
    void ShowNote(FlexGrid &grid, int row, int col);
    // what Enter in a box does; true when the entry was accepted
    bool confirm(QLineEdit *box);
    bool accepted() const { return m_accepted; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QLineEdit *m_cn, *m_us;
    FlexGrid *m_grid = nullptr;
    int m_row = -1, m_col = -1;
    bool m_accepted = false;
};
