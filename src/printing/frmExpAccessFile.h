#pragma once
// The target file of an export into a desktop database: a new file, made at once, or an
// existing one, named in a save dialog. Sets g_udtExport.strFileName.

#include "printing/ExpOptionDialog.h"

class frmExpAccessFile : public ExpOptionDialog
{
    Q_OBJECT
public:
    explicit frmExpAccessFile(QWidget *parent = nullptr);

    QRadioButton *optFile(int index) const { return option(index); }

private:
    void cmdOK_Click();
};
