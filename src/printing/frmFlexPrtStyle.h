#pragma once
// The style dialog of the print workbench's grid: colours on one page, grid lines on the
// other. It reads the grid's values at every showing and writes them back on OK.

#include "platform/FlexGrid.h"

#include <QDialog>

class QLabel;
class QPushButton;

// the texts of the grid-line choices, and the setting each stands for
QString gridLinesText(FlexGridLines lines);
bool gridLinesOfText(const QString &text, FlexGridLines *lines);
// the colour drawn around the cells, kept with the grid
QColor gridBorderColor(const FlexGrid &grid);
void setGridBorderColor(FlexGrid &grid, const QColor &color);

class frmFlexPrtStyle : public QDialog
{
    Q_OBJECT
public:
    explicit frmFlexPrtStyle(QWidget *parent = nullptr);

    int iMode = 0; // 0 colours, 1 grid lines

    // reads the values of the grid, shows the page of iMode and runs modally
    int showFor(FlexGrid &grid);
    FlexGrid *grdColor() const { return m_style; }
    QLabel *lblHelp() const { return m_help; }
    QPushButton *cmdOk() const { return m_ok; }
    // the values of the style grid into the workbench grid
    void apply(FlexGrid &grid) const;
    void readFrom(const FlexGrid &grid);

private:
    void pickColor(int row);

    FlexGrid *m_style;
    QLabel *m_help;
    QPushButton *m_ok, *m_cancel;
};
