/*
 * Runs the editor of a code table entirely from a CodeEditorSpec: it builds the boxes and the
 * grid, loads the rows, checks the input and calls the write procedures. Form_Load reads the table
 * into m_varData and the grid; subShowRow copies a row into the boxes and sets m_intMode to 1,
 * cmdNew_Click clears them and sets it to 0. cmdOk_Click takes its checks and its procedure from
 * that mode. A successful write or delete loads the table again, so m_varData, grid and boxes stay
 * in step.
 */
#include "codetables/frmOptCode.h"

#include "codetables/CodeTableEdit.h"
#include "codetables/EditorFrame.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

const QColor kPickedRow(127, 159, 255);

} // namespace

// Builds the boxes from the spec, then wires the buttons, sets up the grid and loads. Loading
// comes last because it uses m_fields, m_chk and the buttons.
frmOptCode::frmOptCode(const CodeEditorSpec &spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(spec)
{
    const EditorFrame frame = LIB_EditorFrame(this, spec.window, spec.caption, spec.grid);
    m_grid = frame.grid;
    m_grid->setOperationMode(SpdOpMode::Single);
    QGroupBox *fraBack = frame.fraBack;
    const EditorButtons &b = frame.buttons;
    auto *form = new QGridLayout(fraBack);
    // Three or more fields are split over two columns of boxes, the first taking the odd one: 12
    // fields give 6 rows, 5 give 3. Up to two fields stay in one column.
    const int perColumn
        = spec.fields.size() > 2 ? int((spec.fields.size() + 1) / 2) : int(spec.fields.size());
    for (int i = 0; i < spec.fields.size(); ++i) {
        const CodeField &f = spec.fields[i];
        auto *label = new QLabel(f.label, fraBack);
        label->setObjectName(QStringLiteral("lblTitle"));
        auto *box = new QLineEdit(fraBack);
        box->setObjectName(f.control);
        box->setMaxLength(f.maxLength);
        LIB_SetLengthTip(box, f.maxLength);
        label->setBuddy(box);
        // Each block takes three layout columns: label, box and a spare one, which holds the
        // flag's check box in row 0. With 6 per column, field 7 lands in row 1, column 3.
        const int row = i % perColumn, col = (i / perColumn) * 3;
        form->addWidget(label, row, col);
        form->addWidget(box, row, col + 1);
        m_fields.append(box);
        // textEdited reports typing and not setText, so filling the boxes from a row doesn't
        // enable Save.
        if (f.enablesSave)
            connect(box, &QLineEdit::textEdited, this, [this] { m_ok->setEnabled(true); });
        label->setVisible(!f.hidden);
        box->setVisible(!f.hidden);
        if (f.readOnly)
            box->setEnabled(false);
    }
    // m_chk exists only for tables with a flag column; the tests of m_chk further down stand for
    // "this table has a flag".
    if (!spec.flagColumn.isEmpty()) {
        m_chk = new QCheckBox(QStringLiteral("使用标志"), fraBack);
        m_chk->setObjectName(QStringLiteral("chkEnabled"));
        form->addWidget(m_chk, 0, 2);
        connect(m_chk, &QCheckBox::clicked, this, [this] { m_ok->setEnabled(true); });
    }
    m_new = b.cmdNew;
    m_delete = b.cmdDelete;
    m_ok = b.cmdOk;
    m_print = b.cmdPrint;

    // Needs at least one field in the spec. The flag comes right after the code in the tab order,
    // before the remaining boxes.
    QWidget *previous = m_fields.first();
    if (m_chk) {
        setTabOrder(previous, m_chk);
        previous = m_chk;
    }
    for (int i = 1; i < m_fields.size(); ++i) {
        setTabOrder(previous, m_fields[i]);
        previous = m_fields[i];
    }

    LIB_WireEditor(this, b, m_grid,
        { [this] { cmdNew_Click(); }, [this] { cmdOk_Click(); }, [this] { cmdDelete_Click(); },
            [this] { cmdPrint_Click(); }, [this](int row) { subShowRow(row); } });

    // gridCaptions needs one entry per grid column, for the fields, the flag if there is one and
    // the extra columns, since its size sets the column count.
    const int cols = int(spec.gridCaptions.size());
    m_grid->setMaxCols(cols);
    for (int c = 1; c <= cols; ++c)
        m_grid->setText(c, 0, spec.gridCaptions[c - 1]);
    if (m_chk)
        m_grid->setCellType(flagGridCol(), -1, SpdCellType::Check);
    // Wide enough for a name in Chinese, which takes two columns a character.
    for (int i = 0; i < spec.fields.size(); ++i)
        m_grid->setColWidth(gridColOfField(i), qBound(8, spec.fields[i].maxLength * 2, 24));
    for (int j = 0; j < spec.extraColumns.size(); ++j)
        m_grid->setColWidth(gridColOfExtra(j), 10);
    m_grid->setLockedBlock(1, 1, cols, -1, true);
    // A failed load has already been shown; the spec decides whether it also marks the window as
    // failed.
    if (!Form_Load() && spec.closeOnLoadFailure)
        m_failedLoad = true;
}

// The grid column of field i, counted from 1. A flag shown first moves the fields one to the
// right, so field 0 stands in column 2.
int frmOptCode::gridColOfField(int i) const
{
    return i + 1 + (m_chk && m_spec.flagFirst ? 1 : 0);
}

// The extra columns follow the fields and the flag, wherever the flag stands: with 6 fields and no
// flag, extra column 0 is grid column 7.
int frmOptCode::gridColOfExtra(int j) const
{
    return int(m_spec.fields.size()) + (m_chk ? 1 : 0) + j + 1;
}

// Meaningful only when m_chk exists. With 4 fields the flag is in column 1 or column 5.
int frmOptCode::flagGridCol() const
{
    return m_spec.flagFirst ? 1 : int(m_spec.fields.size()) + 1;
}

// Reads the table in order of its code and resets the form to the first row, or to adding when the
// table is empty. False only when the query failed; the old rows then stay.
bool frmOptCode::Form_Load()
{
    m_intMode = 0;
    // The query order is fields, flag, extra columns, even when the grid shows the flag first.
    // Indexes into m_varData follow this order and grid columns come from the gridCol functions.
    QStringList columns;
    for (const CodeField &f : m_spec.fields)
        columns << f.column;
    if (m_chk)
        columns << m_spec.flagColumn;
    columns << m_spec.extraColumns;
    const QString sql = QStringLiteral("select %1 from %2 order by %3")
                            .arg(columns.join(u','), m_spec.table, m_spec.fields.first().column);
    DbResult loaded;
    if (LIB_DB_Select(sql, loaded) != 0) {
        LIB_ShowError();
        return false;
    }
    m_varData = loaded;
    const int n = m_varData.rowCount;
    const int nFields = int(m_spec.fields.size());
    m_grid->setMaxRows(n);
    for (int r = 0; r < n; ++r) {
        for (int i = 0; i < nFields; ++i)
            m_grid->setText(gridColOfField(i), r + 1, m_varData.text(i, r));
        if (m_chk)
            m_grid->setValue(flagGridCol(), r + 1, m_varData.text(nFields, r) == QLatin1String("1") ? 1 : 0);
        const int firstExtra = nFields + (m_chk ? 1 : 0);
        for (int j = 0; j < m_spec.extraColumns.size(); ++j)
            m_grid->setText(gridColOfExtra(j), r + 1, m_varData.text(firstExtra + j, r));
    }
    // An empty table leaves the form in adding mode. The spec says whether the boxes keep their
    // text and whether the code box and Save are usable before New is pressed.
    if (n == 0) {
        if (!m_spec.emptyKeepsFields) {
            for (QLineEdit *f : m_fields)
                f->clear();
            if (m_chk)
                m_chk->setChecked(true);
        }
        m_fields.first()->setEnabled(m_spec.emptyKeepsCodeEnabled);
        m_delete->setEnabled(false);
        m_intMode = 0;
        if (m_spec.emptyDisablesSave)
            m_ok->setEnabled(false);
    } else {
        LIB_PickGridRow(m_grid, 1);
        subShowRow(1);
        m_ok->setEnabled(false);
    }
    m_grid->setSelBackColor(kPickedRow);
    // Called for an empty table too, but not after a failed query.
    if (m_spec.afterLoad)
        m_spec.afterLoad();
    return true;
}

// Copies a loaded row into the boxes, hidden and read-only ones included, and turns to edit mode.
// Grid row 1 is result row 0.
void frmOptCode::subShowRow(int row)
{
    const int r = row - 1;
    const int nFields = int(m_spec.fields.size());
    for (int i = 0; i < nFields; ++i)
        m_fields[i]->setText(m_varData.text(i, r));
    if (m_chk)
        m_chk->setChecked(m_varData.text(nFields, r) == QLatin1String("1"));
    // The code is the key, so it can't be changed while an existing row is edited.
    m_fields.first()->setEnabled(false);
    m_delete->setEnabled(true);
    m_intMode = 1;
    m_ok->setEnabled(false);
}

void frmOptCode::subClearFields()
{
    for (QLineEdit *f : m_fields)
        f->clear();
    // Must be enabled before it gets the focus, because focusTo passes over a disabled box.
    m_fields.first()->setEnabled(true);
    focusTo(m_fields.first());
    m_delete->setEnabled(false);
    if (m_chk)
        m_chk->setChecked(true);
    m_intMode = 0;
}

void frmOptCode::focusTo(QWidget *w)
{
    if (w->isEnabled() && w->isVisible())
        w->setFocus();
}

// Blanks alone count as empty, also where the spec doesn't trim the values for writing.
bool frmOptCode::fieldEmpty(int i) const
{
    return m_fields[i]->text().trimmed().isEmpty();
}

QString frmOptCode::boxText(int i) const
{
    const QString t = m_fields[i]->text();
    return m_spec.trimValues ? t.trimmed() : t;
}

void frmOptCode::cmdNew_Click()
{
    subClearFields();
    m_ok->setEnabled(true);
    m_intMode = 0;
}

// The arguments in the order of the fields, then the flag as "1" or "0". A callText hook picks its
// values by these positions.
QStringList frmOptCode::callArgs() const
{
    QStringList args;
    for (int i = 0; i < m_fields.size(); ++i)
        args << boxText(i);
    if (m_chk)
        args << (m_chk->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return args;
}

// The name test: false when another row has the name (told to the user). In edit mode an
// unchanged name passes although the query finds the row itself.
bool frmOptCode::nameIsFree()
{
    DbResult same;
    const QString nameColumn = m_spec.fields[1].column;
    if (LIB_DB_Select(QStringLiteral("select %1 from %2 where %1=%3")
                          .arg(nameColumn, m_spec.table, LIB_SqlStr(boxText(1))),
            same)
        != 0) {
        LIB_ShowError();
        return false;
    }
    // The old name is read from the loaded row behind the active grid row. A rename from "A" to
    // "B" is refused if a row "B" exists, while saving "A" again passes.
    const int active = m_grid->activeRow();
    const bool renamed = m_intMode == 1 && active >= 1 && boxText(1) != m_varData.text(1, active - 1);
    if ((m_intMode == 0 && same.rowCount > 0) || (renamed && same.rowCount > 0)) {
        focusTo(m_fields[1]);
        platform::showMessageBox(platform::MsgIcon::Critical, m_spec.nameRepeated, windowTitle());
        return false;
    }
    return true;
}

// False when the trimmed name has more characters than the name column holds (told).
bool frmOptCode::nameFitsColumn()
{
    // the declared size comes with the result set, so no row needs to be read
    const QString sql
        = QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(m_spec.fields[1].column, m_spec.table);
    auto rs = g_objOraDB ? g_objOraDB->openResultSet(sql) : nullptr;
    if (!rs || rs->fieldCount() < 1) {
        // This query is opened directly on the connection, so its error has to be recorded here
        // before it can be shown.
        LIB_SetErrState(errQuery, LIB_DB_GetOraErrNo(), g_objOraDB ? g_objOraDB->lastError() : QString(),
            QStringLiteral("cmdOK_Click"), sql);
        LIB_ShowError();
        return false;
    }
    const int size = rs->field(0).size;
    // A declared size of 0 or less gives no limit and lets the name pass.
    if (size > 0 && m_fields[1]->text().trimmed().size() > size) {
        LIB_MsgBox(m_spec.nameTooLong + QString::number(size) + m_spec.nameTooLongUnit);
        return false;
    }
    return true;
}

// The checks of Save in their order; false when one refused (told to the user).
bool frmOptCode::checkSave()
{
    QLineEdit *code = m_fields.first();
    QLineEdit *name = m_fields.value(1);
    const QString keyColumn = m_spec.fields.first().column;
    // Unique names are tested either before all other checks or after the test for an empty name,
    // as the spec says; never at both places.
    const bool nameLater = m_spec.nameUnique && !m_spec.nameTestFirst;
    if (m_spec.nameUnique && m_spec.nameTestFirst && !nameIsFree())
        return false;
    // An existing row needs no check of its code, since that box is locked. What is left is the
    // name and, when the flag is off, the use of the code.
    if (m_intMode == 1) {
        if (!m_spec.nameEmptyEdit.isEmpty() && fieldEmpty(1)) {
            if (m_spec.nameEmptyEditFocus)
                focusTo(name);
            LIB_MsgBox(m_spec.nameEmptyEdit);
            return false;
        }
        if (nameLater && !nameIsFree())
            return false;
        // A code still used in one of these tables can't be taken out of use; the first table that
        // has it ends the save.
        if (m_chk && !m_chk->isChecked()) {
            for (const CodeReference &ref : m_spec.untickRefs) {
                const int used = LIB_CodeReferenced(ref.table, ref.column, code->text());
                if (used < 0) {
                    LIB_ShowError();
                    return false;
                }
                if (used == 1) {
                    // A message longer than seven characters is shown as plain text; a shorter
                    // one, such as a number like "ESC103", goes to LIB_MsgBox.
                    if (ref.message.size() > 7)
                        platform::showMessageBox(platform::MsgIcon::Warning, ref.message, windowTitle());
                    else
                        LIB_MsgBox(ref.message);
                    return false;
                }
            }
        }
        return true;
    }
    if (fieldEmpty(0)) {
        focusTo(code);
        LIB_MsgBox(m_spec.codeEmpty);
        return false;
    }
    if (!m_spec.nameEmptyNew.isEmpty() && fieldEmpty(1)) {
        focusTo(name);
        LIB_MsgBox(m_spec.nameEmptyNew);
        return false;
    }
    if (nameLater && !nameIsFree())
        return false;
    // Looks for the new code in the edited table itself, so an existing key is refused before the
    // insert.
    const int exists = LIB_CodeReferenced(m_spec.table, keyColumn, boxText(0));
    if (exists < 0) {
        LIB_ShowError();
        return false;
    }
    if (exists == 1) {
        focusTo(code);
        LIB_MsgBox(m_spec.keyExists);
        return false;
    }
    // The column size is checked for new rows alone, and only where the spec has a text for it.
    return m_spec.nameTooLong.isEmpty() || nameFitsColumn();
}

void frmOptCode::cmdOk_Click()
{
    // a text the database refuses, in the checks' queries or in the write, is named by its
    // box's label
    QHash<QString, QString> captions;
    for (const CodeField &f : m_spec.fields)
        captions.insert(m_spec.table + u'.' + f.column, f.label.endsWith(u'：') ? f.label.chopped(1) : f.label);
    // Held in an optional so that it can end before the reload; it has to live through both the
    // checks and the write.
    std::optional<platform::Database::FieldCaptions> named;
    if (g_objOraDB)
        named.emplace(*g_objOraDB, captions);
    if (!checkSave())
        return;
    const bool adding = m_intMode == 0;
    // A procedure named in the spec wins. Otherwise the name comes from the table: prio_reader
    // gives insert_prio_reader or update01_prio_reader.
    const QString given = adding ? m_spec.insertProc : m_spec.updateProc;
    const QString procedure = !given.isEmpty()
        ? given
        : (adding ? QStringLiteral("insert_") : QStringLiteral("update01_")) + m_spec.table;
    const QString call
        = m_spec.callText ? m_spec.callText(procedure, callArgs()) : LIB_CodeCallText(procedure, callArgs());
    // After a failed write the boxes and the mode stay as they are, so the input isn't lost.
    if (LIB_CodeWrite(call, adding ? m_spec.insertEmptyFlag : m_spec.updateEmptyFlag) != 0)
        return;
    named.reset();
    if (m_spec.clearAfterWrite) {
        for (QLineEdit *f : m_fields)
            f->clear();
        m_intMode = 0;
    }
    Form_Load();
    // Runs whether or not the reload succeeded, because the row is already written.
    if (m_spec.afterSave)
        m_spec.afterSave();
}

// Deletes the active grid row after checking that its code isn't used elsewhere. The question to
// the user comes after these checks, so it isn't asked for a code that can't go.
void frmOptCode::cmdDelete_Click()
{
    const int row = m_grid->activeRow();
    if (m_grid->maxRows() < 1 || row < 1)
        return;
    // The key comes from the grid and not from the code box, which may hold the text of a new
    // entry.
    const QString key = m_grid->text(gridColOfField(0), row);
    for (const CodeReference &ref : m_spec.deleteRefs) {
        const int used = LIB_CodeReferenced(ref.table, ref.column, key);
        if (used < 0) {
            LIB_ShowError();
            return;
        }
        if (used == 1) {
            LIB_MsgBox(ref.message);
            return;
        }
    }
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    const QString procedure
        = m_spec.deleteProc.isEmpty() ? QStringLiteral("delete01_") + m_spec.table : m_spec.deleteProc;
    if (LIB_CodeWrite(LIB_CodeCallText(procedure, { key }), 0) == 0)
        Form_Load();
}

void frmOptCode::cmdPrint_Click()
{
    LIB_PrintCodeGrid(*m_grid, m_spec.printTitle);
}
