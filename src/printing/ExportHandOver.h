#pragma once
// What the export dialogs hand on to each other: the target file, the target table and
// the fields of an export. Desktop database files are SQLite files.

#include <QString>
#include <QStringList>

#include <array>

class QDialog;
class QWidget;

constexpr int kExportFieldMax = 51;

struct ExportField
{
    QString strCaption; // the column caption; the field name of the target table
    int intCol = 0; // the grid column the values come from
    int intMarcKind = 0; // 0: the subfield codes below, else the position of an index group
    QString strCnSubfield; // four characters, CN MARC
    QString strUsSubfield; // four characters, US MARC
};

struct ExportHandOver
{
    QString strFileName;
    QString strTableName; // upper case; emptied whenever a file is chosen
    int lngFieldCount = 0;
    int lngSourceCount = 0;
    std::array<ExportField, kExportFieldMax> udtFields;
    std::array<ExportField, kExportFieldMax> udtSources; // offered by the field chooser

    // the captions of the fields in use
    QStringList fieldCaptions() const;
};

extern ExportHandOver g_udtExport;

// A save dialog of the program's own kind, named dialogName; an existing file is not
// questioned. Empty when cancelled.
QString askSaveFileName(QWidget *parent, const QString &dialogName, const QString &title,
    const QString &filter, const QString &suffix, const QString &folder = QString());

enum class FileStep { StayOpen, Done, Failed };
// The database step of the file dialogs: asks for the file, creates it when createNew,
// and stores its name. StayOpen when no name was given; Failed after the failure is shown.
FileStep takeDbFile(QWidget *parent, bool createNew);
// Closes a file dialog by the outcome of its step.
void finishFileStep(QDialog *dialog, FileStep step);
