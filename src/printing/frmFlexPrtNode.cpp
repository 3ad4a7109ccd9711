/*
 * Takes one subfield format for each of two MARC kinds and puts them, joined, into a grid cell.
 * ShowNote remembers the cell and runs the dialog; Enter in either box goes through eventFilter to
 * confirm, which checks both boxes, writes the text and closes. ShowNote then reads m_accepted to
 * decide whether to call showMarc.
 */
#include "printing/frmFlexPrtNode.h"

#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "printing/PrintMarcColumn.h"
#include "printing/PrintSetup.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmFlexPrtNode::frmFlexPrtNode(QWidget *parent)
    : QDialog(parent)
    , m_cn(new QLineEdit(this))
    , m_us(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmFlexPrtNode"));
    m_cn->setObjectName(QStringLiteral("txtCN"));
    m_us->setObjectName(QStringLiteral("txtUS"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto *frmCnt = new QGroupBox(this);
    frmCnt->setObjectName(QStringLiteral("frmCnt"));
    auto *form = new QFormLayout(frmCnt);
    auto *prompt = new QLabel(QStringLiteral("在此输入Marc子字段名："), frmCnt);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    form->addRow(prompt);
    form->addRow(QStringLiteral("CN_Marc："), m_cn);
    form->addRow(QStringLiteral("US_Marc："), m_us);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frmCnt);
    m_cn->installEventFilter(this);
    m_us->installEventFilter(this);
    setFixedSize(sizeHint());
}

bool frmFlexPrtNode::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (object == m_cn || object == m_us)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirm(static_cast<QLineEdit *>(object));
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}

bool frmFlexPrtNode::confirm(QLineEdit *box)
{
    // The boxes are judged together: results of 1 and 0 add up to 1 and pass, 0 and 0 bring the
    // error message.
    const int sum = subCheckSubfield(m_cn->text().trimmed()) + subCheckSubfield(m_us->text().trimmed());
    if (sum <= 0) {
        if (platform::showMessageBox(platform::MsgIcon::Critical, QStringLiteral("Marc子字段格式错误!"),
                windowTitle(), platform::MsgButtons::OkCancel, platform::MsgButton::Ok)
            == platform::MsgButton::Ok) {
            // OK keeps the dialog open and empties just the box where Enter was pressed; the other
            // keeps its text.
            box->clear();
            box->setFocus();
        } else {
            reject();
        }
        return false;
    }
    if (m_grid) {
        // With X and Y in the boxes, a cell marked kNewFieldMark gets 'X;Y.', while for other
        // cells '$X;Y.' goes into row 1 of the column, whatever m_row says.
        const QString formats = m_cn->text() + QLatin1Char(';') + m_us->text() + QLatin1Char('.');
        if (m_grid->cellData(m_row, m_col).toString() == kNewFieldMark)
            m_grid->setTextMatrix(m_row, m_col, formats);
        else
            m_grid->setTextMatrix(1, m_col, QLatin1Char('$') + formats);
    }
    m_accepted = true;
    accept();
    return true;
}

void frmFlexPrtNode::ShowNote(FlexGrid &grid, int row, int col)
{
    m_grid = &grid;
    m_row = row;
    m_col = col;
    m_accepted = false;
    const QRect cell = grid.visualRect(grid.flexModel()->index(row, col));
    const QPoint at = grid.viewport()->mapToGlobal(cell.topLeft())
        + QPoint(grid.twipsToPixels(200), grid.twipsToPixels(400));
    move(at);
    exec();
    // For a workbench column the handler is called if one was set, since calling an empty
    // std::function throws; set-up cells skip it.
    if (m_accepted && grid.cellData(row, col).toString() != kNewFieldMark && showMarc)
        showMarc(col);
}
