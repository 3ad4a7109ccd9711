/*
 * Runs an import conversion behind a progress window and shows the user its outcome. The
 * conversion is called directly and reports through a callback, which moves the bar, lets pending
 * events through and hands back a cancel. For an ISO 2709 file the path goes from the target
 * dialog through the conversion to the catalogue tree, then to the log and report.
 */
#include "import/ImportRun.h"

#include "catalog/frmCataLog.h"
#include "catalog/frmCataTree.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmImportReport.h"
#include "shell/CommandTable.h"
#include "shell/clsProgressBar.h"
#include "shell/frmShowRate.h"

#include <QApplication>
#include <QElapsedTimer>

// Returns the conversion's own code unchanged. The callback refers to locals of this function, so
// a conversion must not keep it after returning.
int intRunWithProgress(
    const QString &title, QWidget *lockSource, const std::function<int(const ImportProgress &)> &conversion)
{
    clsProgressBar bar;
    bar.setTitle(title);
    bar.setMin(0);
    bar.setMax(100);
    bar.setValue(0);
    if (lockSource)
        bar.SetLockSource(lockSource);
    bar.Show();
    QElapsedTimer shown;
    shown.start();
    int percent = 0;
    const ImportProgress progress = [&](qint64 done, qint64 total) {
        // Whole percent, rounded down: 37 of 250 rows give 14. An unknown or zero total stays at
        // 0.
        const int now = total > 0 ? int(done * 100 / total) : 0;
        // the window is drawn and its cancel heard a few times a second, not per row
        if (now != percent || shown.elapsed() > 200) {
            // ValueAdd takes a step, not a position, hence the difference to the last percent.
            if (now > percent)
                bar.ValueAdd(now - percent);
            percent = now;
            // Without this a click on cancel would not be handled until the conversion ends.
            QCoreApplication::processEvents();
            shown.restart();
        }
        // Asked on every call, also when nothing was redrawn.
        return !bar.Interrupt();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int rc = conversion(progress);
    QApplication::restoreOverrideCursor();
    return rc;
}

QString strReportImport(const ImportRunResult &result, const QString &doneMessage, QWidget *window)
{
    const QStringList lines = result.failures + result.notes;
    // The path is empty both when there was nothing to log and when the log could not be written.
    const QString log = lines.isEmpty() ? QString() : strWriteImportLog(LIB_GetEnv(15).toString(), lines);
    // Notes alone still count as success and get a message box; a single failure opens the report
    // window instead, without doneMessage.
    if (result.failures.isEmpty()) {
        QString text = doneMessage + u'\n' + strImportCounts(result);
        if (!result.notes.isEmpty())
            text += QStringLiteral("\n其中 %1 处价格不是数字，记为 0。").arg(result.notes.size())
                + (log.isEmpty() ? QString() : u'\n' + log);
        LIB_MsgBox(text);
        return log;
    }
    frmImportReport report(
        window ? window->windowTitle() : QStringLiteral("征订数据转入"), result, log, window);
    report.exec();
    return log;
}

void subShowImportedCatalogue(const ImportTarget &target)
{
    // The cast gives null for no window or one of another class; the tree is then left alone.
    if (auto *window = dynamic_cast<frmCataLog *>(LIB_FeatureInstance(QStringLiteral("frmCataLog"))))
        window->tree()->subShowNewCatalogue(target.publCode, target.yearBatch);
}

void subConvertIsoFile(frmCataMarcMarcTrans &w)
{
    ImportTarget t;
    if (!frmCataMarcAutoInImple::blnAskImportTarget(1, t, &w))
        return;
    // Copied before the run, so the window keeps the chosen target even when the run fails or is
    // cancelled.
    w.m_strPublcode = t.publCode;
    w.m_strAsordCata = t.yearBatch;
    w.m_strEndDate = t.endDate;
    w.m_strAsordNoPrefix = t.asordNoPrefix;
    w.m_strRemark = t.remark;
    w.m_strCountryCode = t.countryCode;
    w.m_strLangCode = t.langCode;
    w.m_strDocTypeCode = t.docTypeCode;
    ImportRunResult result;
    const QChar kind = w.usMarc() ? u'U' : u'C';
    const int rc = intRunWithProgress(QStringLiteral("征订数据转入"), &w, [&](const ImportProgress &p) {
        return intImportIsoFile(w.fileName(), w.encoding(), kind, t, p, result);
    });
    // The tree is updated before the report, whose dialog holds up this function until closed. A
    // failure without a cancel shows nothing here, because intImportIsoFile has already reported
    // it.
    if (rc == 0) {
        subShowImportedCatalogue(t);
        strReportImport(result, QStringLiteral("I转入成功完成！"), &w);
    } else if (result.cancelled)
        LIB_MsgBox(QStringLiteral("I转入已取消，没有转入任何记录。"));
}
