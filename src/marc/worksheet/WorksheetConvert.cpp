// Moving a record between the MarcRecord and the worksheet: grid set-up, filling, taking
// the grid back, the info line, the simple view and showing a record by its number.

#include "marc/worksheet/MarcWorksheet.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/TextHelpers.h"
#include "marc/CataBaseParam.h"
#include "marc/FieldTags.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/WorksheetText.h"
#include "platform/FlexGrid.h"

#include <QLineEdit>

namespace {

// Carries a record between a MarcRecord and the grid, either as the full worksheet or as the
// simple view with one row per template entry. subMarcToGrid fills the full worksheet and
// intGridToMarc reads it back, building data, directory and leader in that order.
// subShowSimpleMarc and subSimpleToMarc do the same for the simple view and share m_simpleRows and
// m_simpleShown, while the hidden tag column tells which view is up. Records hold
// kSubfieldDelimiter and cells hold the display delimiter, so filling the grid and reading the
// simple view swap one for the other.
constexpr int kNameTwips = 2000;
constexpr int kTagTwips = 480;
constexpr int kIndTwips = 360;

QVector<WorksheetSimpleRow> simpleTemplateRows(int kind, int docClass)
{
    QVector<WorksheetSimpleRow> rows;
    // Kinds above 1 have no template, and the empty list leaves the view without rows.
    if (kind < 0 || kind > 1 || docClass < 0 || docClass > 1)
        return rows;
    const int n = std::min(g_intSimpleMarcCnt[kind][docClass], kSimpleMarcSlots);
    for (int i = 0; i < n; ++i)
        rows.push_back(
            { g_udtSimpleMarc[kind][docClass][i].Caption, g_udtSimpleMarc[kind][docClass][i].Spec });
    return rows;
}

QString replaced(const QString &text, const QString &from, const QString &to)
{
    // The display delimiter may be set to the stored one, and then there is nothing to swap.
    if (from == to)
        return text;
    int start = 0;
    return LIB_Replace(text, from, to, start);
}

// The directory index of the first field with the tag that holds the subfield, -1 when none.
int fieldWithSubfield(const MarcRecord &rec, const QString &tag, const QString &code)
{
    const QString mark = QString(QChar(kSubfieldDelimiter)) + code;
    // Both limits are checked because FieldCount and the directory size are separate values; the
    // smaller one ends the walk.
    for (int i = 0; i < rec.FieldCount && i < rec.Directory.size(); ++i)
        if (rec.Directory[i].Tag == tag && marcdata::fieldText(rec, i).indexOf(mark) >= 0)
            return i;
    return -1;
}

int firstFieldWithTag(const MarcRecord &rec, const QString &tag)
{
    for (int i = 0; i < rec.FieldCount && i < rec.Directory.size(); ++i)
        if (rec.Directory[i].Tag == tag)
            return i;
    return -1;
}

// Takes the first occurrence of the subfield out of the record; a data field left without
// any subfield goes with it, and a control field specified whole goes.
void removeSimpleValue(MarcRecord &rec, const QString &spec)
{
    // "210a" gives tag 210 and code a. A shorter spec is padded with blanks to three characters,
    // so it is still compared as a full tag.
    const QString tag = spec.left(3).leftJustified(3, u' ');
    if (blnIsWorksheetControlTag(tag) || spec.size() < 4) {
        const int i = firstFieldWithTag(rec, tag);
        if (i >= 0)
            intDeleteFieldAt(rec, i);
        return;
    }
    const QString code = spec.mid(3, 1);
    const int i = fieldWithSubfield(rec, tag, code);
    if (i < 0)
        return;
    const QString text = marcdata::fieldText(rec, i);
    const QString ind = text.left(2);
    QString rest = text.mid(2);
    const QChar delimiter(kSubfieldDelimiter);
    const qsizetype at = rest.indexOf(QString(delimiter) + code);
    // The search starts behind this subfield's own delimiter and code. With $ as the delimiter,
    // "$aTitle$bSub" and code a give at 0 and next 7, so seven characters go and "$bSub" stays.
    // For code b, next is -1 and everything from 7 to the end goes.
    const qsizetype next = rest.indexOf(delimiter, at + 2);
    rest.remove(at, next < 0 ? rest.size() - at : next - at);
    if (rest.indexOf(delimiter) < 0)
        intDeleteFieldAt(rec, i);
    else
        intReplaceField(rec, i, MakeField(tag, ind, rest));
}

// Puts a simple-view value into the record: a subfield, or a control field whole.
void setSimpleValue(MarcRecord &rec, const QString &spec, const QString &value)
{
    const QString tag = spec.left(3).leftJustified(3, u' ');
    if (!blnIsWorksheetControlTag(tag)) {
        intSetSubfield(rec, spec, value);
        return;
    }
    // An existing control field is replaced where it stands, and a missing one is added. The
    // indicators are empty in both cases.
    const int i = firstFieldWithTag(rec, tag);
    if (i >= 0)
        intReplaceField(rec, i, MakeField(tag, QString(), value));
    else
        intAddField(rec, MakeField(tag, QString(), value));
}

// A control field's row (its code blank in the parameter file) shows the whole field.
QString simpleValue(const MarcRecord &rec, const QString &spec)
{
    const QString tag = spec.left(3).leftJustified(3, u' ');
    if (blnIsWorksheetControlTag(tag)) {
        const int i = firstFieldWithTag(rec, tag);
        return i < 0 ? QString() : marcdata::fieldText(rec, i);
    }
    // Each lookup starts from a reset position, so that a row's value does not depend on the
    // lookups made for the rows before it.
    strResetMarcPos();
    return strGetSubfieldValue(rec, spec);
}

} // namespace

void MarcWorksheet::subInitMarcGrid()
{
    vsfBM->setCols(4);
    vsfBM->setRows(1);
    vsfBM->setFixedRows(1);
    // the name column is drawn like a heading but is no fixed column: fixed columns are
    // drawn by a view of their own, whose rows do not follow the fitted heights
    vsfBM->setFixedCols(0);
    // Row 0 is only there as the fixed heading, and the rows of a record start below it.
    vsfBM->setRowHidden(0, true);
    vsfBM->setColWidth(kColName, kNameTwips);
    vsfBM->setColWidth(kColTag, kTagTwips);
    vsfBM->setColWidth(kColInd, kIndTwips);
    const int gridTwips = vsfBM->pixelsToTwips(vsfBM->width());
    // The data column gets what the other three leave, but no less than kNameTwips: 10000 twips
    // give 10000 - 2000 - 480 - 360 - 80 = 7080, while 4000 would give 1080 and so become 2000.
    // The lower limit matters because the constructor calls this before the layout has given the
    // grid its size.
    vsfBM->setColWidth(kColData, qMax(gridTwips - kNameTwips - kTagTwips - kIndTwips - 80, kNameTwips));
    vsfBM->setExtendLastCol(true);
    vsfBM->setColAlignment(kColName, FlexAlign::LeftTop);
    vsfBM->setColAlignment(kColTag, FlexAlign::CenterTop);
    vsfBM->setColAlignment(kColInd, FlexAlign::CenterTop);
    vsfBM->setColAlignment(kColData, FlexAlign::LeftTop);
    vsfBM->setColEditMask(kColTag, QStringLiteral("999"));
    vsfBM->setColEditMask(kColInd, QStringLiteral("a9"));
    vsfBM->setAutoSizeMode(FlexAutoSizeRowHeight);
    vsfBM->setEditable(FlexEditable::KeyboardMouse);
    // Mode 0 makes onKeyPressEdit drop typed characters, 1 is full editing and 2 is the simple
    // view. Only the order list takes its mode from the lock here.
    if (m_host == WorksheetHost::OrdList)
        m_MarcMode = m_blnLocked ? 0 : 1;
}

void MarcWorksheet::subMarcToGrid(const MarcRecord &rec)
{
    // Two rows come on top of the fields, the heading and the leader: a record with 3 fields needs
    // 5 rows, and its fields stand in rows 2 to 4.
    const int rows = rec.FieldCount + 2;
    auto fillCells = [&] {
        const QString delimiter = strDelimiter();
        const QString stored { QChar(kSubfieldDelimiter) };
        vsfBM->setTextMatrix(kLeaderRow, kColName, strGetFieldName(QStringLiteral("HDR"), rec));
        vsfBM->setTextMatrix(kLeaderRow, kColData, rec.Leader);
        // The reset stands before the loop and not inside it. strGetField below is given only the
        // tag, so repeated tags depend on the search going on from the field found last.
        strResetMarcPos();
        for (int i = 1; i <= rec.FieldCount && i <= rec.Directory.size(); ++i) {
            const QString tag = rec.Directory[i - 1].Tag.toString();
            const QString text = replaced(strGetField(rec, tag), stored, delimiter);
            const int row = i + 1;
            vsfBM->setTextMatrix(row, kColName, strGetFieldName(tag, rec));
            vsfBM->setTextMatrix(row, kColTag, tag);
            if (blnIsWorksheetControlTag(tag)) {
                vsfBM->setTextMatrix(row, kColData, text);
            } else {
                // The first two characters are the indicators: "1 $aTitle" is split into "1 " and
                // "$aTitle". A control field has none and goes whole into the data cell.
                vsfBM->setTextMatrix(row, kColInd, text.left(2));
                vsfBM->setTextMatrix(row, kColData, text.mid(2));
            }
        }
        subSetGridColor();
        paintNameColumn(kLeaderRow, vsfBM->rows() - 1);
    };
    // Read before the grid is refilled, so that it tells where the cursor stood under the previous
    // record.
    const bool atLeader = vsfBM->row() == kLeaderRow && vsfBM->col() == kColName
        && vsfBM->rowSel() == kLeaderRow && vsfBM->colSel() == kColName;
    if (vsfBM->rowsFitted()) {
        // a record over the one shown (its rows fitted by subGridAutoSize): only the cells
        // that differ are drawn again, and the rows keep the heights fitted to texts they
        // still show
        vsfBM->refill(kLeaderRow, rows, [&] {
            fillCells();
            if (!blnColumnsFitFor(nameColumnTexts()))
                fitNameColumns();
        });
        // the cursor where a new grid puts it, and the top of the record in sight
        if (atLeader)
            vsfBM->showCell(kLeaderRow, kColName);
        else
            vsfBM->select(kLeaderRow, kColName);
        return;
    }
    {
        // drawn once, whatever the host: a long record would otherwise be drawn row by row
        FlexRedrawGuard noDraw(vsfBM);
        // Cutting the grid down to the heading first drops the old rows, so no text or mark of the
        // previous record stays in the new ones.
        vsfBM->setRows(1);
        vsfBM->setRows(rows);
        fillCells();
    }
    // sizes once the views know every row
    fitNameColumns();
    // Heights are fitted after the name, tag and indicator columns, because the data column takes
    // the width these leave and the height of its rows depends on that width.
    subGridAutoSize();
    vsfBM->select(kLeaderRow, kColName);
}

// The texts are listed row by row in a fixed order, so comparing two lists also shows an added,
// removed or moved row.
QStringList MarcWorksheet::nameColumnTexts() const
{
    QStringList texts;
    texts.reserve(vsfBM->rows() * (kColInd + 1));
    for (int r = 0; r < vsfBM->rows(); ++r)
        for (int c = kColName; c <= kColInd; ++c)
            texts << vsfBM->textMatrix(r, c);
    return texts;
}

bool MarcWorksheet::blnColumnsFitFor(const QStringList &texts) const
{
    if (texts != m_fittedColumns.texts || vsfBM->font() != m_fittedColumns.font)
        return false;
    // The widths are stored from kColName on but read by column number, which needs kColName to be
    // 0. Before the first fit the list is empty and value() gives -1, so the columns count as not
    // fitted.
    for (int c = kColName; c <= kColInd; ++c)
        if (m_fittedColumns.widths.value(c, -1) != vsfBM->colWidth(c))
            return false;
    return true;
}

void MarcWorksheet::fitNameColumns()
{
    vsfBM->setAutoSizeMode(FlexAutoSizeColWidth);
    vsfBM->autoSize(kColName, kColInd);
    // Row-height mode has to be set again, since subGridAutoSize calls autoSize without choosing a
    // mode.
    vsfBM->setAutoSizeMode(FlexAutoSizeRowHeight);
    // Remembered after the fit, so that blnColumnsFitFor compares with the fitted widths and not
    // with those before.
    m_fittedColumns.texts = nameColumnTexts();
    m_fittedColumns.font = vsfBM->font();
    m_fittedColumns.widths.clear();
    for (int c = kColName; c <= kColInd; ++c)
        m_fittedColumns.widths << vsfBM->colWidth(c);
}

void MarcWorksheet::stampControlFields(MarcRecord &rec)
{
    const QString now = LIB_GetEnv(0).toString();
    // The entry date is written only while the record has no number; a record that has one keeps
    // the date in its 100 or 008.
    if (rec.RecNo.isEmpty()) {
        const QString ymd = LIB_GetEnv(1).toString().remove(u'-');
        const QChar type = rec.MarcType.at(0);
        if (type == u'C') {
            const int row = intFindTagRow(QStringLiteral("100"));
            if (row < vsfBM->rows()) {
                const QString d = strGetGridData(row);
                // Positions 0 and 1 keep the delimiter and subfield code, positions 2 to 9 take
                // the eight digits of the date, and the text from position 10 on stays.
                subSetGridData(row, d.left(2) + ymd + d.mid(10));
            }
        } else if (type == u'U') {
            const int row = intFindTagRow(QStringLiteral("008"));
            // In 008 the date has six digits without the century, at positions 0 to 5, and the
            // text from position 6 on stays.
            if (row < vsfBM->rows())
                subSetGridData(row, ymd.right(6) + strGetGridData(row).mid(6));
        }
    }
    const int row001 = intFindTagRow(QStringLiteral("001"));
    if (row001 >= vsfBM->rows()) {
        intInsertGridField(
            MakeField(QStringLiteral("001"), QString(), rec.RecNo.isEmpty() ? QString(10, u' ') : rec.RecNo));
    } else {
        subSetGridIndicators(row001, QString());
        subSetGridData(row001, rec.RecNo);
    }
    const QString stamp = str005Stamp(now);
    // Looked up only now, because a 001 inserted above may have moved the rows below it.
    const int row005 = intFindTagRow(QStringLiteral("005"));
    if (row005 >= vsfBM->rows()) {
        intInsertGridField(MakeField(QStringLiteral("005"), QString(), stamp));
    } else {
        subSetGridIndicators(row005, QString());
        subSetGridData(row005, stamp);
    }
    rec.CataDate = LIB_GetEnv(1).toString();
    rec.CataOper = LIB_GetEnv(4).toString();
}

int MarcWorksheet::intGridToMarc(MarcRecord &rec, int noStamp)
{
    // The open editor is written to its cell first, or the text still being typed would be missing
    // from the record.
    subCommitCellEdit();
    // Stamping writes into grid rows, so it has to come before the record is built. Callers that
    // only switch views pass 1 and leave the number, the time stamp and the cataloguing data
    // alone.
    if (noStamp == 0)
        stampControlFields(rec);
    strBuildMarcData(rec);
    strBuildMarcDirectory(rec);
    strBuildMarcLeader(rec);
    subSetMarcLangCountry(rec);
    rec.WideText = 0;
    return 0;
}

// Types C and U look for their links by marc_rec_no, while c and u search the same table from the
// other side by au_marc_rec_no. Another mode, another type or a failed query adds nothing to the
// line, so "N" appears only when the query ran and found no link.
QString MarcWorksheet::authorityFlagItem(const MarcRecord &rec) const
{
    if (m_MarcMode != 1)
        return QString();
    const QChar type = rec.MarcType.at(0);
    QString sql;
    if (type == u'C' || type == u'U')
        sql = QStringLiteral("SELECT au_marc_rec_no,field FROM marc_au WHERE marc_rec_no=");
    else if (type == u'c' || type == u'u')
        sql = QStringLiteral("SELECT marc_rec_no,field FROM marc_au WHERE au_marc_rec_no=");
    else
        return QString();
    DbResult links;
    if (LIB_DB_Select(sql + LIB_SqlStr(rec.RecNo), links) != 0)
        return QString();
    return links.rowCount > 0 ? QStringLiteral(" [ 规范: Y ]") : QStringLiteral(" [ 规范: N ]");
}

int MarcWorksheet::subShowMarcInfo(const MarcRecord &rec)
{
    QString line = strWorksheetInfoLine(rec, m_host == WorksheetHost::OrdList);
    if (m_host != WorksheetHost::OrdList)
        line += authorityFlagItem(rec);
    txtMarcInfo->setText(line);
    txtMarcInfo->setToolTip(line);
    return 0;
}

void MarcWorksheet::subShowSimpleMarc(const MarcRecord &rec)
{
    // Kind and class choose the template, so for a new record they are read from the record itself
    // before the template is fetched.
    if (m_host == WorksheetHost::CataList && m_blnMarcNew) {
        m_iMarcKind = intGetMarcKind(rec);
        m_iDocClass = intGetDocClass(rec);
    }
    // authority records have no simple view: the full worksheet stays
    if (m_iMarcKind > 1)
        return;
    if (m_host != WorksheetHost::NewCheck)
        m_MarcMode = 2;
    FlexRedrawGuard noDraw(vsfBM);
    m_simpleRows = simpleTemplateRows(m_iMarcKind, m_iDocClass);
    // Hiding this column is also the flag that blnSimpleShown reads, so it must change together
    // with the view.
    vsfBM->setColHidden(kColTag, true);
    vsfBM->setColHidden(kColInd, true);
    vsfBM->setRows(1);
    vsfBM->setRows(int(m_simpleRows.size()) + 1);
    const QString delimiter = strDelimiter();
    const QString stored { QChar(kSubfieldDelimiter) };
    // Keeps the values as first shown, one per template row. subSimpleToMarc needs them to tell a
    // cell the user cleared from one that was blank from the start.
    m_simpleShown.clear();
    paintNameColumn(1, vsfBM->rows() - 1);
    for (int i = 1; i <= m_simpleRows.size(); ++i) {
        const WorksheetSimpleRow &t = m_simpleRows[i - 1];
        vsfBM->setTextMatrix(i, kColName, QStringLiteral("[简]") + t.Label);
        m_simpleShown << replaced(simpleValue(rec, t.Field), stored, delimiter);
        vsfBM->setTextMatrix(i, kColData, m_simpleShown.back());
    }
    strResetMarcPos();
    subGridAutoSize();
}

bool MarcWorksheet::blnSimpleShown() const
{
    return vsfBM->colHidden(kColTag);
}

void MarcWorksheet::subSimpleToMarc(MarcRecord &rec)
{
    if (!blnSimpleShown()) {
        intGridToMarc(rec, 1);
        return;
    }
    subCommitCellEdit();
    // From here on blnSimpleShown reports the full worksheet, although the grid holds the simple
    // rows until subMarcToGrid fills it again. A caller has to refill the grid before it reads the
    // record back once more.
    vsfBM->setColHidden(kColTag, false);
    vsfBM->setColHidden(kColInd, false);
    const QString delimiter = strDelimiter();
    const QString stored { QChar(kSubfieldDelimiter) };
    const int n = qMin(vsfBM->rows() - 1, int(m_simpleRows.size()));
    for (int i = 1; i <= n; ++i) {
        const QString cell = strGetGridData(i);
        const QString &spec = m_simpleRows[i - 1].Field;
        // a value cleared here is taken out of the record
        if (cell.trimmed().isEmpty()) {
            // A cell that was blank when shown leaves the record as it is.
            if (!m_simpleShown.value(i - 1).trimmed().isEmpty())
                removeSimpleValue(rec, spec);
        } else {
            setSimpleValue(rec, spec, replaced(cell, delimiter, stored));
        }
    }
    // setSimpleValue may have added fields, so the record is sorted once after the last row.
    intSortFields(rec);
}

void MarcWorksheet::MARC_BROWSE_ShowMarcPage(const QString &strMarcNo)
{
    // A record that already has data is shown as it stands and strMarcNo is not used; the number
    // matters only when the record must be loaded.
    if (m_udtMarc.Data.trimmed().isEmpty()) {
        // Old errors are cleared so that the check after loading sees only those of this load. On
        // an error m_udtMarc stays as it was, since the result is still in a local variable.
        LIB_ClearErrState();
        LIB_ClearRunError();
        MarcRecord loaded;
        switch (m_udtMarc.Kind) {
        case 1:
            loaded = GetAsordMarcRecord(strMarcNo);
            break;
        case 2:
            loaded = GetAuMarcRecord(strMarcNo);
            break;
        default:
            loaded = GetMarcRecord(strMarcNo);
            break;
        }
        if (g_intErrClass != 0 || g_lngRunErrNo != 0) {
            LIB_ShowError();
            return;
        }
        m_udtMarc = loaded;
    }
    subShowMarcInfo(m_udtMarc);
    subMarcToGrid(m_udtMarc);
    m_iMarcKind = intGetMarcKind(m_udtMarc);
    m_iDocClass = intGetDocClass(m_udtMarc);
    if (m_host == WorksheetHost::OrdList)
        m_MarcMode = m_udtMarc.UseFlag.toString() >= QLatin1String("3") || m_blnLocked ? 0 : 1;
    subSetGridColor();
    if (m_host == WorksheetHost::CataList)
        emit layoutRequested();
}

void MarcWorksheet::subSimpleBM(bool blnSimple)
{
    // the check-in window's reviewed record stays read-only in both views
    const bool keepReadOnly = m_host == WorksheetHost::NewCheck && m_MarcMode == 0;
    if (blnSimple) {
        // The full worksheet is read back first, so that the simple view shows what was just typed
        // there.
        intGridToMarc(m_udtMarc, 1);
        subShowSimpleMarc(m_udtMarc);
        if (!keepReadOnly && (m_host == WorksheetHost::NewCheck || m_iMarcKind <= 1))
            m_MarcMode = 2;
    } else {
        // The simple values must be in the record before the grid is refilled from it, or they
        // would be lost.
        subSimpleToMarc(m_udtMarc);
        subMarcToGrid(m_udtMarc);
        if (!keepReadOnly)
            m_MarcMode = 1;
    }
}

void MarcWorksheet::subRefreshMarcDisplay(int iRow)
{
    if (blnIsCompare || !m_listRecordNo)
        return;
    const QString no = m_listRecordNo(iRow);
    if (no.isEmpty())
        return;
    // Loaded here, so MARC_BROWSE_ShowMarcPage normally finds the data present and does not load
    // the record again.
    m_udtMarc = GetAsordMarcRecord(no);
    MARC_BROWSE_ShowMarcPage(m_udtMarc.RecNo);
}
