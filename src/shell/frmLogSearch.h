#pragma once
// The rows of the operation log by period, module, code, worker, computer, record,
// property number, reader and the code's own data, with the holding, record and reader
// of the row picked. Readers' data only to a worker holding kReaderDataRight.

#include "shell/LogWindowBase.h"

class QLabel;
class QLineEdit;
class QSplitter;

class frmLogSearch : public LogWindowBase
{
    Q_OBJECT

public:
    explicit frmLogSearch(QWidget *parent = nullptr);

    // The right that shows readers' certificate numbers and details in the log.
    static const QString kReaderDataRight;

    QLineEdit *txtMarc = nullptr;
    QLineEdit *txtPropNo = nullptr;
    QLineEdit *txtCertId = nullptr;
    QLineEdit *txtData[3] = { nullptr, nullptr, nullptr };
    QLabel *lblData[3] = { nullptr, nullptr, nullptr };
    SpdGrid *spdLog = nullptr;
    SpdGrid *spdInfo = nullptr;
    QSplitter *picSplit = nullptr;

    // The conditions of the whole window.
    logquery::LogConditions conditions() const;
    bool readerDataShown() const { return m_readerData; }

protected:
    void Form_Load() override;
    void runQuery() override { subSearchLog(); }
    void subPrintLog() override;
    void cboTypeDetail_Click() override;

private:
    void subInitLogGrid();
    void subSearchLog();
    void spdLog_Click(int row);
    void showBrief(const QString &sql);
    void subShowReaderInfo(const QString &certId);

    bool m_readerData = false;
};
