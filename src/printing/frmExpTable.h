#pragma once
// The target table of an export into g_udtExport.strFileName: a new one, made at once
// with one text field per export field, or one of the file's tables. Sets
// g_udtExport.strTableName; writes no rows.

#include "printing/ExpTableChoice.h"

class frmExpTable : public ExpTableChoice
{
    Q_OBJECT
public:
    // mode 1: the file was there before, and its tables are offered; 0: a new file
    explicit frmExpTable(int mode, QWidget *parent = nullptr);

private:
    void cmdOK_Click();
};

// Makes the table of the export's fields under their captions, under the wait cursor;
// a failure is shown. False after a failure.
bool createExportTable(const QString &tableName);
