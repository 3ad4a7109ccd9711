/*
 * Settles the target table and creates it if it is new. createExportTable, which frmExpAccessTable
 * uses too, reads the file name and the field captions from g_udtExport, so the file and the
 * fields must be settled first.
 */
#include "printing/frmExpTable.h"

#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/TableExport.h"
#include "printing/ExportHandOver.h"

#include <QApplication>
#include <QPushButton>

bool createExportTable(const QString &tableName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error
        = tableexport::createDbTable(g_udtExport.strFileName, tableName, g_udtExport.fieldCaptions());
    QApplication::restoreOverrideCursor();
    if (error.isEmpty())
        return true;
    LIB_MsgBox(QStringLiteral("E") + error);
    return false;
}

frmExpTable::frmExpTable(int mode, QWidget *parent)
    : ExpTableChoice(g_udtExport.strFileName, mode != 0, parent)
{
    setObjectName(QStringLiteral("frmExpTable"));
    connect(cmdOK(), &QPushButton::clicked, this, &frmExpTable::cmdOK_Click);
    LIB_CenterForm(this, 0);
}

void frmExpTable::cmdOK_Click()
{
    const QString name = chosenName();
    if (name.isEmpty())
        return;
    // newTable() is tested first, so a picked table is not created again; the name is stored only
    // after creation has succeeded.
    if (newTable() && !createExportTable(name)) {
        reject();
        return;
    }
    g_udtExport.strTableName = name;
    accept();
}
