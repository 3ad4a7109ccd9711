#pragma once
// The binding slips "装订随书单" of a batch: two slips side by side a row, each with the
// volume's title, bind number, issues, range, years, remark and call number in a frame and
// its bind number as a Code 39 bar code, in a preview from which they are printed, laid out
// again for another printer set-up, or written to an RTF file.

#include "platform/PrintEngine.h"

#include <QDialog>
#include <QList>

class PrintPreview;
class QAction;
class QToolBar;

struct BindSlip
{
    QString BindNo, Title, Range, Qty, Remark, Years, CallNo;
};

// The slips laid out on A4 from the start (margins 500 twips left and right): the report
// header with binder, batch and date, a row of two slips for each pair of volumes, the page
// footer "第 n 页 , 共 m 页" and the total.
void subLayBindSlips(PrintEngine &engine, const QList<BindSlip> &slips, const QString &binder,
    const QString &batchNo, const QString &date);

class arpBindLable : public QDialog
{
public:
    explicit arpBindLable(QWidget *parent = nullptr);

    QList<BindSlip> varData;
    QString strBinder;
    QString strBatchNo;
    QString strDate;

    // the report run from its first volume, shown in the preview
    void runReport();
    PrintEngine &engine() { return m_engine; }
    PrintPreview *preview() const { return m_preview; }
    QToolBar *toolBar() const { return m_bar; }
    QAction *tool(const QString &caption) const;
    // the clicked tool by its caption: "输出到文件...", "打印设置", "关闭"
    void subOnReportToolBarClick(const QString &caption);
    bool exportRtf(const QString &path);

private:
    void goToPage(int page, bool remember);

    PrintEngine m_engine;
    PrintPreview *m_preview = nullptr;
    QToolBar *m_bar = nullptr;
    QList<int> m_back, m_forward;
};
