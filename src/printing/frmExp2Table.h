#pragma once
// Second step of the export into a desktop database file: the user names a new table
// or picks an existing one of the file, and the grid's rows are written into it.

#include "platform/TableExport.h"
#include "printing/ExpTableChoice.h"

class QProgressBar;

class frmExp2Table : public ExpTableChoice
{
    Q_OBJECT
public:
    // existed: the file was there before this export (its tables are offered); rows are read
    // as they are written and must outlive the dialog
    frmExp2Table(const QString &fileName, bool existed, const tableexport::RowSource &rows,
        QWidget *parent = nullptr);

    QString tableName() const { return m_tableName; }

private:
    void exportRows();

    const tableexport::RowSource &m_rows;
    QString m_tableName;
    QProgressBar *m_prgExp = nullptr;
};
