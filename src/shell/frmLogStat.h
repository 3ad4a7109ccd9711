#pragma once
// Counts of the operation log in a period, one per log code and worker.

#include "shell/LogWindowBase.h"

class QLabel;

class frmLogStat : public LogWindowBase
{
    Q_OBJECT

public:
    explicit frmLogStat(QWidget *parent = nullptr);

    QGroupBox *Frame2 = nullptr;
    QLabel *Label1 = nullptr;
    SpdGrid *spdShow = nullptr;

protected:
    void runQuery() override { subStatLog(); }
    void subPrintLog() override;

private:
    void subInitStatGrid();
    void subStatLog();
};
