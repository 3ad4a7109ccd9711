#pragma once
// The output-items dialog of the print workbench: which columns print in which order,
// their names, sort and alignment, row numbers, and columns taken from the rows' MARC
// records. OK rebuilds the workbench grid; Cancel leaves it.

#include "platform/FlexGrid.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

class frmFlexPrtCustom : public QDialog
{
    Q_OBJECT
public:
    explicit frmFlexPrtCustom(int simplePrint, QWidget *parent = nullptr);

    FlexGrid *grdSetup() const { return m_setup; }
    QCheckBox *chkOrder() const { return m_order; }
    QPushButton *cmdNewMarc() const { return m_newMarc; }
    QPushButton *cmdDel() const { return m_del; }
    QPushButton *cmdUp() const { return m_up; }
    QPushButton *cmdDown() const { return m_down; }
    QPushButton *cmdOk() const { return m_ok; }
    int markedRow() const { return m_marked; }

    // fills the set-up rows from the workbench grid
    void readGrid(const FlexGrid &grid);
    // shows the dialog modally over the grid; OK rebuilds it and returns the serial-column
    // setting (1 numbered, 0 hidden), Cancel returns -1
    int editGrid(FlexGrid &grid);

private:
    void setupLayout();
    void pressed(Qt::MouseButton button);
    void paintMark(bool on);
    void moveMarked(int by);
    void deleteMarked();
    void newMarcRow();
    void editMarcRow();

    FlexGrid *m_setup;
    QCheckBox *m_order;
    QPushButton *m_newMarc, *m_del, *m_up, *m_down, *m_ok, *m_cancel;
    int m_marked = 0;
};
