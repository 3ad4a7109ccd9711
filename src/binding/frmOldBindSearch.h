#pragma once
// "查询合订本": the bound volumes of any binder and batch, at the binder, checked in or
// stored, by bind number or by a search path of their records. It only shows.

#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"

#include <QDialog>

class OneCellBox;
class QComboBox;
class QPushButton;
class SpdGrid;

class frmOldBindSearch : public QDialog
{
public:
    explicit frmOldBindSearch(QWidget *owner);

    // The binders and the search paths; binders that cannot be read are reported and the
    // rest of the load skipped.
    void Form_Load();

    QComboBox *cmbBinder = nullptr;
    QComboBox *cmbBatch = nullptr;
    QComboBox *cmbType = nullptr;
    OneCellBox *txtContent = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdExit = nullptr;
    SpdGrid *spdBind = nullptr;

    void cmbBinder_Click();
    void cmdSearch_Click();
    // The volumes found, one row each, the state as its text.
    void showRows(const DbTexts &rows);

private:
    DbResult m_varBinders;
};
