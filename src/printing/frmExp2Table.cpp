#include "printing/frmExp2Table.h"

#include "foundation/DailyLog.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmExp2Table::frmExp2Table(
    const QString &fileName, bool existed, tableexport::ExportTable table, QWidget *parent)
    : QDialog(parent)
    , m_fileName(fileName)
    , m_table(std::move(table))
{
    setWindowTitle(QStringLiteral("导出到"));
    auto *layout = new QVBoxLayout(this);
    m_frame = new QGroupBox(this);
    auto *opts = new QHBoxLayout(m_frame);
    m_opt[0] = new QRadioButton(QStringLiteral("新建表"), m_frame);
    m_opt[1] = new QRadioButton(QStringLiteral("现有表"), m_frame);
    opts->addWidget(m_opt[0]);
    opts->addWidget(m_opt[1]);
    layout->addWidget(m_frame);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("表名"), this));
    m_txtTable = new QLineEdit(this);
    nameRow->addWidget(m_txtTable);
    layout->addLayout(nameRow);
    m_lstTable = new QListWidget(this);
    layout->addWidget(m_lstTable);
    auto *buttons = new QHBoxLayout;
    m_cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    layout->addLayout(buttons);
    m_prgExp = new QProgressBar(this);
    layout->addWidget(m_prgExp);

    if (existed) {
        QString error;
        m_lstTable->addItems(tableexport::sqliteTableNames(m_fileName, &error));
        if (!error.isEmpty())
            LIB_WriteLogFile(QStringLiteral("frmExp2Table"), error, 0);
    }
    m_opt[1]->setEnabled(existed);
    connect(m_opt[0], &QRadioButton::toggled, this, [this] { optionChanged(); });
    connect(m_opt[1], &QRadioButton::toggled, this, [this] { optionChanged(); });
    connect(m_txtTable, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_cmdOK->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_lstTable, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_txtTable->setText(item->text());
        m_cmdOK->setEnabled(true);
    });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { exportRows(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    (existed ? m_opt[1] : m_opt[0])->setChecked(true);
    optionChanged();
    m_cmdOK->setEnabled(false);
    m_prgExp->hide();
    LIB_CenterForm(this, 0);
}

void frmExp2Table::optionChanged()
{
    if (m_opt[1]->isChecked()) {
        if (m_lstTable->count() == 0) {
            m_opt[1]->setEnabled(false);
            m_opt[0]->setChecked(true);
        } else {
            m_txtTable->setReadOnly(true);
            m_txtTable->clear();
            m_lstTable->show();
        }
    }
    if (m_opt[0]->isChecked()) {
        m_txtTable->setReadOnly(false);
        m_txtTable->clear();
        m_lstTable->hide();
    }
}

void frmExp2Table::exportRows()
{
    if (m_txtTable->text().trimmed().isEmpty())
        return;
    m_tableName = m_txtTable->text().trimmed().toUpper();
    m_frame->setEnabled(false);
    m_cmdOK->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    m_lstTable->setEnabled(false);
    m_prgExp->setRange(0, int(m_table.rows.size()));
    m_prgExp->setValue(0);
    m_prgExp->show();
    tableexport::DbTableExport target { m_fileName, m_tableName, m_opt[0]->isChecked(),
        [this](int done, int) {
            m_prgExp->setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        } };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = tableexport::writeDbTable(target, m_table);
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
