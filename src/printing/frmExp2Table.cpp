/*
 * Writes the rows into the chosen table when OK is pressed, then closes the dialog as accepted or
 * rejected according to the result. exportRows does not return to the event loop until the write
 * ends, so the progress callback processes pending events to let the bar repaint.
 */
#include "printing/frmExp2Table.h"

#include "foundation/DailyLog.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

frmExp2Table::frmExp2Table(
    const QString &fileName, bool existed, tableexport::ExportTable table, QWidget *parent)
    : ExpTableChoice(fileName, existed, parent)
    , m_table(std::move(table))
{
    setObjectName(QStringLiteral("frmExp2Table"));
    m_prgExp = new QProgressBar(this);
    m_prgExp->setObjectName(QStringLiteral("prgExp"));
    layout()->addWidget(m_prgExp);
    m_prgExp->hide();
    connect(cmdOK(), &QPushButton::clicked, this, [this] { exportRows(); });
    LIB_CenterForm(this, 0);
}

void frmExp2Table::exportRows()
{
    if (chosenName().isEmpty())
        return;
    m_tableName = chosenName();
    // The inputs are not enabled again, since both outcomes below close the dialog.
    setInputsEnabled(false);
    // For zero rows the range 0 to 0 makes Qt show a busy bar.
    m_prgExp->setRange(0, int(m_table.rows.size()));
    m_prgExp->setValue(0);
    m_prgExp->show();
    tableexport::DbTableExport target { fileName(), m_tableName, newTable(), [this](int done, int) {
                                           m_prgExp->setValue(done);
                                           // Excluding user input keeps clicks and keys from
                                           // re-entering the dialog in the middle of the write.
                                           QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                           return true;
                                       } };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = tableexport::writeDbTable(target, m_table);
    // Restored before the result is tested, so neither message box appears under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (error.isEmpty()) {
        LIB_MsgBox(QStringLiteral("I数据导出完毕!"));
        accept();
        return;
    }
    LIB_WriteLogFile(QStringLiteral("frmExp2Table"), error, 0);
    LIB_MsgBox(QStringLiteral("E数据导出失败，数据库文件未作改动：") + error);
    reject();
}
