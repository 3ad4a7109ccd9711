#pragma once
// The yearly order list by class template: the subscriber lines of a year placed by call
// number into the rows of a stored or custom class template (tab 0), and by main class
// (tab 1), each group closed by a subtotal row; either list goes to the print workbench.

#include "statistics/StatFilterBoxes.h"
#include "statistics/StatSortData.h"

#include <QDialog>

class FlexGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

class frmStatSort : public QDialog
{
    Q_OBJECT
public:
    explicit frmStatSort(QWidget *parent = nullptr);

    // Fills the lists and loads the first template; non-zero, reported, when the year or the
    // template query fails (the window is then not shown).
    [[nodiscard]] int intLoad();

    QComboBox *cmbYear = nullptr;
    QComboBox *cmbPubl = nullptr;
    QComboBox *cmbDocType = nullptr;
    QComboBox *cmbLanguage = nullptr;
    QComboBox *cboTemplate = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTabWidget *sstType = nullptr;
    FlexGrid *vsfCataModel = nullptr;
    FlexGrid *vsfCataKindNo = nullptr;
    QLabel *lblRemark = nullptr;

    // the loaded template's rows as tab 0 shows them
    const QList<TemplateRowText> &templateRows() const { return m_strTemplRows; }

    void cboTemplate_Click();
    void cmdPreview_Click();
    void cmdPrint_Click();
    // each fills one tab's grid
    void subStatByCallNo();
    void subStatByClassNo();

private:
    void subLoadTemplate();
    void initGrid(FlexGrid *grid);
    void fillGrid(FlexGrid *grid, const SortLines &lines);
    void finishGrid(FlexGrid *grid);

    StatFilterBoxes m_filters;
    QList<TemplateRowText> m_strTemplRows;
    int m_templateIndex = -1; // the entry whose template is loaded
};
