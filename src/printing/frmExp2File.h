#pragma once
// The target file of an export: a new or an existing desktop database file, or a text
// file (asked before one is replaced). Sets g_udtExport.strFileName.

#include "printing/ExpOptionDialog.h"

class frmExp2File : public ExpOptionDialog
{
    Q_OBJECT
public:
    explicit frmExp2File(QWidget *parent = nullptr);

    QRadioButton *optFile(int index) const { return option(index); }

private:
    void cmdOK_Click();
};
