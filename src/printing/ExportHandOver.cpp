/*
 * Keeps the shared hand-over record and the file step that fills it. takeDbFile() asks for a path,
 * creates the file if wanted and only then writes to g_udtExport, so a cancelled or failed step
 * leaves the earlier file and table names in place. finishFileStep() turns the outcome into
 * accept, reject or a dialog that stays open.
 */
#include "printing/ExportHandOver.h"

#include "foundation/Messages.h"
#include "platform/TableExport.h"

#include <QApplication>
#include <QFileDialog>

ExportHandOver g_udtExport;

QStringList ExportHandOver::fieldCaptions() const
{
    QStringList captions;
    // The array size caps the count, so a larger lngFieldCount does not read past udtFields.
    for (int i = 0; i < lngFieldCount && i < kExportFieldMax; ++i)
        captions.append(udtFields[size_t(i)].strCaption);
    return captions;
}

QString askSaveFileName(QWidget *parent, const QString &dialogName, const QString &title,
    const QString &filter, const QString &suffix, const QString &folder)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without a suffix gets this one: books becomes books.db.
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

FileStep takeDbFile(QWidget *parent, bool createNew)
{
    const QString path = askSaveFileName(parent, QStringLiteral("dlgCommonDialog"),
        QStringLiteral("保存结果集"), QStringLiteral("SQLite数据库文件 (*.db)"), QStringLiteral("db"))
                             .trimmed();
    if (path.isEmpty())
        return FileStep::StayOpen;
    if (createNew) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString error = tableexport::createDbFile(path);
        QApplication::restoreOverrideCursor();
        if (!error.isEmpty()) {
            LIB_MsgBox(QStringLiteral("E") + error);
            return FileStep::Failed;
        }
    }
    g_udtExport.strFileName = path;
    // The old table name was chosen for the earlier file and means nothing in this one.
    g_udtExport.strTableName.clear();
    return FileStep::Done;
}

void finishFileStep(QDialog *dialog, FileStep step)
{
    if (step == FileStep::Done)
        dialog->accept();
    else if (step == FileStep::Failed)
        dialog->reject();
}
