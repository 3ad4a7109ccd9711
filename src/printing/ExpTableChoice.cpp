/*
 * Lets the user type a new table name or click one of the file's tables, with the two radio
 * buttons switching between these ways. The constructor fills the list before it checks the
 * starting option, because optionChanged() falls back to a new table when the list is empty. A
 * switch empties the name, and textChanged then keeps OK off until there is a name again.
 */
#include "printing/ExpTableChoice.h"

#include "foundation/DailyLog.h"
#include "platform/TableExport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

ExpTableChoice::ExpTableChoice(const QString &fileName, bool existed, QWidget *parent)
    : ExpOptionDialog(QStringLiteral("导出到"), QStringLiteral("optTable"),
        { QStringLiteral("新建表"), QStringLiteral("现有表") }, parent)
    , m_fileName(fileName)
{
    auto *nameRow = new QHBoxLayout;
    auto *lblTable = new QLabel(QStringLiteral("表名"), this);
    lblTable->setObjectName(QStringLiteral("lblTable"));
    nameRow->addWidget(lblTable);
    m_txtTable = new QLineEdit(this);
    m_txtTable->setObjectName(QStringLiteral("txtTable"));
    nameRow->addWidget(m_txtTable);
    body()->addLayout(nameRow);
    m_lstTable = new QListWidget(this);
    m_lstTable->setObjectName(QStringLiteral("lstTable"));
    body()->addWidget(m_lstTable);

    if (existed) {
        QString error;
        m_lstTable->addItems(tableexport::sqliteTableNames(m_fileName, &error));
        if (!error.isEmpty()) {
            // the file cannot be read: logged, and the dialog closes as it opens
            LIB_WriteLogFile(QStringLiteral("ExpTableChoice"), error, 0);
            m_loadFailed = true;
        }
    }
    optTable(1)->setEnabled(existed);
    connect(optTable(0), &QRadioButton::toggled, this, [this] { optionChanged(); });
    connect(optTable(1), &QRadioButton::toggled, this, [this] { optionChanged(); });
    connect(m_txtTable, &QLineEdit::textChanged, this,
        [this](const QString &text) { cmdOK()->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_lstTable, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_txtTable->setText(item->text());
        cmdOK()->setEnabled(true);
    });
    (existed ? optTable(1) : optTable(0))->setChecked(true);
    optionChanged();
    // Clearing a box that is already empty emits no textChanged, so OK has to be disabled here for
    // the start.
    cmdOK()->setEnabled(false);
}

QString ExpTableChoice::chosenName() const
{
    return m_txtTable->text().trimmed().toUpper();
}

bool ExpTableChoice::newTable() const
{
    return optTable(0)->isChecked();
}

void ExpTableChoice::showEvent(QShowEvent *event)
{
    ExpOptionDialog::showEvent(event);
    // exec() shows the dialog before it starts its event loop, so reject is queued: called
    // directly, it would come before there is a loop to end.
    if (m_loadFailed)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void ExpTableChoice::setInputsEnabled(bool on)
{
    // The base method is not virtual, so this one runs only for calls made through ExpTableChoice
    // or a class below it.
    ExpOptionDialog::setInputsEnabled(on);
    m_lstTable->setEnabled(on);
}

void ExpTableChoice::optionChanged()
{
    if (optTable(1)->isChecked()) {
        if (m_lstTable->count() == 0) {
            optTable(1)->setEnabled(false);
            // With no table to pick, checking the other button lets the next block set up the
            // new-table state.
            optTable(0)->setChecked(true);
        } else {
            m_txtTable->setReadOnly(true);
            m_txtTable->clear();
            m_lstTable->show();
        }
    }
    if (optTable(0)->isChecked()) {
        m_txtTable->setReadOnly(false);
        m_txtTable->clear();
        m_lstTable->hide();
    }
    adjustSize();
}
