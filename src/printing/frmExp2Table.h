#pragma once
// Second step of the export into a desktop database file: the user names a new table
// or picks an existing one of the file, and the grid's rows are written into it.

#include "platform/TableExport.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

class frmExp2Table : public QDialog
{
    Q_OBJECT
public:
    // existed: the file was there before this export (its tables are offered)
    frmExp2Table(
        const QString &fileName, bool existed, tableexport::ExportTable table, QWidget *parent = nullptr);

    QRadioButton *optTable(int index) const { return m_opt[index]; }
    QLineEdit *txtTable() const { return m_txtTable; }
    QListWidget *lstTable() const { return m_lstTable; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QString tableName() const { return m_tableName; }

private:
    void optionChanged();
    void exportRows();

    QString m_fileName;
    tableexport::ExportTable m_table;
    QString m_tableName;
    QGroupBox *m_frame = nullptr;
    QRadioButton *m_opt[2] = {};
    QLineEdit *m_txtTable = nullptr;
    QListWidget *m_lstTable = nullptr;
    QPushButton *m_cmdOK = nullptr, *m_cmdCancel = nullptr;
    QProgressBar *m_prgExp = nullptr;
};
