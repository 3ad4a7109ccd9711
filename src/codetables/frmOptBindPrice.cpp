/*
 * Edits the price for a pair of binder and book size. Form_Load fills both lists and the grid, and
 * subShowRow carries a grid row into the boxes; m_intMode tells cmdOk_Click whether to insert (0)
 * or update (1). The lists show names while the codes stay in m_varBinder and m_varBookSize, where
 * the index of a list entry is also its row. After a successful write everything is read again, so
 * grid, lists and results keep matching.
 */
#include "codetables/frmOptBindPrice.h"

#include "codetables/CodeTableEdit.h"
#include "codetables/EditorFrame.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "platform/SpdGrid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Columns of m_varData: the names shown, the price, then the codes of the row.
enum { kBinderName, kSizeName, kPrice, kBinderCode, kSizeCode };

// Fills the list in the order of the result, which lets binderCode and sizeCode use the current
// index as a row number. After a failed query the list keeps its entries.
bool fillList(QComboBox *list, const QString &sql, DbResult &into)
{
    if (LIB_DB_Select(sql, into) != 0) {
        LIB_ShowError();
        return false;
    }
    list->clear();
    for (int r = 0; r < into.rowCount; ++r)
        list->addItem(into.text(1, r));
    if (list->count() > 0)
        list->setCurrentIndex(0);
    return true;
}

// Gives -1 for a code that isn't in the list, such as a binder no longer flagged as in use;
// setCurrentIndex(-1) then leaves the combo box without a choice.
int rowOfCode(const DbResult &list, const QString &code)
{
    for (int r = 0; r < list.rowCount; ++r)
        if (list.text(0, r) == code)
            return r;
    return -1;
}

} // namespace

QString LIB_BindPriceArgument(const QString &typed)
{
    // "12.50" becomes "12.5". Up to 15 significant digits are kept, and from 1e15 on the format
    // changes to an exponent. QString::number ignores the user's locale, hence the point.
    return QString::number(LIB_Val(typed), 'g', 15);
}

frmOptBindPrice::frmOptBindPrice(QWidget *parent)
    : QWidget(parent)
{
    const EditorFrame frame = LIB_EditorFrame(this, QStringLiteral("frmOptBindPrice"),
        QStringLiteral("装订价格管理"), QStringLiteral("spdBindPrice"));
    m_grid = frame.grid;
    QGroupBox *fraBack = frame.fraBack;
    const EditorButtons &b = frame.buttons;
    auto *form = new QFormLayout(fraBack);
    m_binder = new QComboBox(fraBack);
    m_binder->setObjectName(QStringLiteral("cmbBinder"));
    m_size = new QComboBox(fraBack);
    m_size->setObjectName(QStringLiteral("cmbBookSize"));
    m_price = new QLineEdit(fraBack);
    m_price->setObjectName(QStringLiteral("txtBindPrice"));
    form->addRow(QStringLiteral("装订商："), m_binder);
    form->addRow(QStringLiteral("开本："), m_size);
    form->addRow(QStringLiteral("装订价格："), m_price);
    m_new = b.cmdNew;
    m_delete = b.cmdDelete;
    m_ok = b.cmdOk;
    m_print = b.cmdPrint;
    setTabOrder(m_binder, m_size);
    setTabOrder(m_size, m_price);

    m_grid->setMaxCols(3);
    m_grid->setText(1, 0, QStringLiteral("装订商"));
    m_grid->setText(2, 0, QStringLiteral("开本"));
    m_grid->setText(3, 0, QStringLiteral("装订价格"));
    m_grid->setColWidth(1, 24);
    m_grid->setColWidth(2, 14);
    m_grid->setColWidth(3, 10);
    m_grid->setLockedBlock(1, 1, 3, -1, true);

    // textEdited fires for typing and not for setText, so showing a row doesn't enable Save.
    connect(m_price, &QLineEdit::textEdited, this, [this] { m_ok->setEnabled(true); });
    LIB_WireEditor(this, b, m_grid,
        { [this] { cmdNew_Click(); }, [this] { cmdOk_Click(); }, [this] { cmdDelete_Click(); },
            [this] { cmdPrint_Click(); }, [this](int row) { subShowRow(row); } });
    // Comes last because loading already writes to the grid, the lists and the buttons.
    Form_Load();
}

void frmOptBindPrice::Form_Load()
{
    m_grid->setMaxRows(0);
    m_grid->setOperationMode(SpdOpMode::Single);
    // Set before loading: with no rows the form stays ready for adding, while subShowRow turns the
    // mode to 1 when there is a first row.
    m_intMode = 0;
    intInitForm();
    m_grid->setSelBackColor(QColor(127, 159, 255));
}

// Loads the two lists, then the prices. A failed query is shown and ends the load at that point;
// the result is 0 on every path.
int frmOptBindPrice::intInitForm()
{
    if (!fillList(m_binder,
            QStringLiteral(
                "select bookbinder.bookbinder_code, bookbinder.bookbinder_name from bookbinder where "
                "bookbinder.bookbinder_flag=%1 order by bookbinder.bookbinder_code")
                .arg(LIB_SqlStr(QStringLiteral("1"))),
            m_varBinder))
        return 0;
    if (!fillList(m_size,
            QStringLiteral("select book_size.book_size_code, book_size.book_size_name from book_size where "
                           "book_size.code_use_flag=%1 order by book_size.book_size_code")
                .arg(LIB_SqlStr(QStringLiteral("1"))),
            m_varBookSize))
        return 0;
    DbResult prices;
    if (LIB_DB_Select(
            QStringLiteral("select bookbinder.bookbinder_name, book_size.book_size_name, "
                           "bind_price.bind_price, bind_price.bookbinder_code, bind_price.book_size_code "
                           "from book_size, bind_price, bookbinder where bind_price.bookbinder_code="
                           "bookbinder.bookbinder_code and bind_price.book_size_code="
                           "book_size.book_size_code order by bookbinder.bookbinder_name, "
                           "book_size.book_size_code"),
            prices)
        != 0) {
        LIB_ShowError();
        return 0;
    }
    // Replaced together with the grid rows, so grid row n stays row n - 1 of m_varData.
    m_varData = prices;
    m_grid->setMaxRows(m_varData.rowCount);
    for (int r = 0; r < m_varData.rowCount; ++r) {
        m_grid->setText(1, r + 1, m_varData.text(kBinderName, r));
        m_grid->setText(2, r + 1, m_varData.text(kSizeName, r));
        m_grid->setText(3, r + 1, m_varData.text(kPrice, r));
    }
    if (m_varData.rowCount > 0) {
        LIB_PickGridRow(m_grid, 1);
        subShowRow(1);
    } else {
        // Without prices there is nothing to show; the lists stay locked until cmdNew_Click opens
        // them.
        m_binder->setEnabled(false);
        m_size->setEnabled(false);
        m_delete->setEnabled(false);
    }
    m_ok->setEnabled(false);
    return 0;
}

// Picks the list entries by the codes of the row, so that two sizes of one name stay apart.
void frmOptBindPrice::subShowRow(int row)
{
    // Grid rows count from 1 because row 0 holds the captions; result rows count from 0.
    const int r = row - 1;
    m_binder->setCurrentIndex(rowOfCode(m_varBinder, m_varData.text(kBinderCode, r)));
    m_size->setCurrentIndex(rowOfCode(m_varBookSize, m_varData.text(kSizeCode, r)));
    m_price->setText(m_varData.text(kPrice, r));
    // The pair is the key of the price, so it is locked while an existing row is edited and only
    // the price can change.
    m_binder->setEnabled(false);
    m_size->setEnabled(false);
    m_intMode = 1;
    m_ok->setEnabled(false);
    m_delete->setEnabled(true);
}

// Opens the pair for choosing and empties the price. The lists keep their current entries, so a
// new price starts from the pair last shown.
void frmOptBindPrice::subClearFields()
{
    m_binder->setEnabled(true);
    m_size->setEnabled(true);
    m_price->clear();
    m_intMode = 0;
}

void frmOptBindPrice::cmdNew_Click()
{
    subClearFields();
    m_intMode = 0;
    m_delete->setEnabled(false);
    m_ok->setEnabled(true);
}

QString frmOptBindPrice::binderCode() const
{
    // Relies on fillList having filled the list from this same result; sizeCode does likewise.
    return m_varBinder.text(0, m_binder->currentIndex());
}

QString frmOptBindPrice::sizeCode() const
{
    return m_varBookSize.text(0, m_size->currentIndex());
}

// Adds or updates according to m_intMode. After a successful write the form is loaded again and
// stands on the first row.
void frmOptBindPrice::cmdOk_Click()
{
    // A pair needs a binder and a book size in use.
    if (m_binder->currentIndex() < 0 || m_size->currentIndex() < 0)
        return;
    const QString binder = binderCode(), size = sizeCode();
    if (m_intMode == 0) {
        // An existing pair is looked for just when adding; in edit mode the row itself would be
        // found.
        DbResult found;
        if (LIB_DB_Select(
                QStringLiteral("select bind_price.book_size_code, bind_price.bind_price from bind_price "
                               "where bind_price.bookbinder_code=%1 and bind_price.book_size_code=%2")
                    .arg(LIB_SqlStr(binder), LIB_SqlStr(size)),
                found)
            != 0) {
            LIB_ShowError();
            return;
        }
        if (found.rowCount > 0) {
            if (m_size->isEnabled() && m_size->isVisible())
                m_size->setFocus();
            LIB_MsgBox(QStringLiteral("ESC203"));
            return;
        }
    }
    const QString procedure
        = m_intMode == 0 ? QStringLiteral("insert_bind_price") : QStringLiteral("update01_bind_price");
    // The procedures take the size before the binder. The price is appended apart from the codes
    // because it goes as a bare number.
    const QString call
        = LIB_CodeCallText(procedure, { size, binder }) + u',' + LIB_BindPriceArgument(m_price->text());
    if (LIB_CodeWrite(call, 1) == 0)
        Form_Load();
}

void frmOptBindPrice::cmdDelete_Click()
{
    // Needs a loaded row. The codes are read from the lists, which are locked to that row in mode
    // 1.
    if (m_intMode != 1 || m_binder->currentIndex() < 0 || m_size->currentIndex() < 0)
        return;
    // Answer 1 confirms the delete; with another answer the row stays.
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    if (LIB_CodeWrite(
            LIB_CodeCallText(QStringLiteral("delete01_bind_price"), { sizeCode(), binderCode() }), 0)
        == 0)
        Form_Load();
}

void frmOptBindPrice::cmdPrint_Click()
{
    LIB_PrintCodeGrid(*m_grid, QStringLiteral("装订价格"));
}
