#pragma once
// The end of an import with failed rows: how many rows were imported and how many
// failed, each failed row with its reason, and the import log that keeps them.

#include "import/CatalogueImport.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmImportReport : public QDialog
{
    Q_OBJECT
public:
    frmImportReport(const QString &title, const ImportRunResult &result, const QString &logPath,
        QWidget *parent = nullptr);

    QLabel *lblResult() const { return m_result; }
    QPlainTextEdit *txtFailures() const { return m_failures; }
    QLabel *lblLog() const { return m_log; }
    QPushButton *cmdOk() const { return m_ok; }

private:
    QLabel *m_result, *m_log;
    QPlainTextEdit *m_failures;
    QPushButton *m_ok;
};

// "转入 n 条，失败 m 条。"
QString strImportCounts(const ImportRunResult &result);
