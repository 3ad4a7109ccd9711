/*
 * Asks for the table to export into, by a typed name or from a list, with one of the two inputs
 * visible at a time. Switching the option swaps the inputs and, for an existing table, reads the
 * list afresh from the file; OK creates the new table through createExportTable or takes the
 * selected one. g_udtExport must already hold the file name and, for a new table, the fields.
 */
#include "printing/frmExpAccessTable.h"

#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/TableExport.h"
#include "printing/ExportHandOver.h"
#include "printing/frmExpTable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QStringList pickableTables(const QStringList &tables)
{
    QStringList names;
    for (const QString &t : tables)
        if (!t.startsWith(QLatin1String("MSys")))
            names.append(t);
    return names;
}

frmExpAccessTable::frmExpAccessTable(QWidget *parent)
    : ExpOptionDialog(QStringLiteral("导出到"), QStringLiteral("optTable"),
        { QStringLiteral("新建表"), QStringLiteral("现存表") }, parent)
{
    setObjectName(QStringLiteral("frmExpAccessTable"));
    auto *nameRow = new QHBoxLayout;
    auto *lblTable = new QLabel(QStringLiteral("表名"), this);
    lblTable->setObjectName(QStringLiteral("lblTable"));
    nameRow->addWidget(lblTable);
    m_txtTable = new QLineEdit(this);
    m_txtTable->setObjectName(QStringLiteral("txtTable"));
    m_cboTable = new QComboBox(this);
    m_cboTable->setObjectName(QStringLiteral("cboTable"));
    nameRow->addWidget(m_txtTable);
    nameRow->addWidget(m_cboTable);
    body()->addLayout(nameRow);
    // The starting state is set by hand, as optionChanged is not connected yet.
    m_cboTable->hide();
    optTable(0)->setChecked(true);
    connect(optTable(1), &QRadioButton::toggled, this, &frmExpAccessTable::optionChanged);
    connect(cmdOK(), &QPushButton::clicked, this, &frmExpAccessTable::cmdOK_Click);
    LIB_CenterForm(this, 0);
}

void frmExpAccessTable::optionChanged()
{
    // The toggled signal comes when option 1 is switched on and when it is switched off, so the
    // state is read here.
    const bool existing = optTable(1)->isChecked();
    m_txtTable->setVisible(!existing);
    m_cboTable->setVisible(existing);
    if (!existing)
        return;
    QString error;
    const QStringList tables = pickableTables(tableexport::sqliteTableNames(g_udtExport.strFileName, &error));
    if (!error.isEmpty()) {
        LIB_MsgBox(QStringLiteral("E") + error);
        reject();
        return;
    }
    m_cboTable->clear();
    m_cboTable->addItems(tables);
    // Without tables the index is -1, and cmdOK_Click then does nothing.
    m_cboTable->setCurrentIndex(tables.isEmpty() ? -1 : 0);
}

void frmExpAccessTable::cmdOK_Click()
{
    if (optTable(0)->isChecked()) {
        // " books " becomes "BOOKS"; a name of blanks only leaves the dialog open.
        const QString name = m_txtTable->text().trimmed().toUpper();
        if (name.isEmpty())
            return;
        if (!createExportTable(name)) {
            reject();
            return;
        }
        // Stored only after the table was made, so a failure leaves the former name in place.
        g_udtExport.strTableName = name;
        accept();
    } else if (m_cboTable->currentIndex() >= 0) {
        g_udtExport.strTableName = m_cboTable->currentText();
        accept();
    }
}
