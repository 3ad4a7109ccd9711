/*
 * Builds the operation-log search window: extra conditions above, the list of rows in the middle
 * and the details of the picked row below. A query goes from conditions() through logSearchSql()
 * into spdLog, and subSearchLog() then picks the first row. Picking a row reads its numbers back
 * from the list's cells and looks up the book and the reader for spdInfo. m_readerData, set in
 * Form_Load(), governs the reader condition, the reader column and the reader lookup together. The
 * labels of the three data fields also serve as headings of the last three list columns.
 */
#include "shell/frmLogSearch.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/OperLog.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

const QString frmLogSearch::kReaderDataRight = QStringLiteral("5045");

namespace {

// Default captions of the three data fields, put back by cboTypeDetail_Click() before a log type's
// own names are applied.
const char *const kDataCaptions[] = { "事务内容一", "事务内容二", "事务内容三" };
// Headings of list columns 1 to 9; columns 10 to 12 take theirs from lblData.
const char *const kLogCaptions[] = { "操作日期", "操作类型", "业务类型", "工作人员", "计算机名", "馆藏地",
    "MARC记录号", "财产号", "读者证件号" };
const char *const kBriefCaptions[] = { "书目信息", "索  书 号", "题      名", "责  任 者", "I  S  B N",
    "出  版 社", "出  版 年", "文献类型" };
const char *const kReaderCaptions[] = { "读者信息", "姓      名", "证  件 号", "条  码 号", "读者类型",
    "单       位", "年       级", "系       别" };

// Closing a field also empties it, because conditions() reads the three data fields whether they
// are open or not, and text left in a closed one would still narrow the query.
void setField(QLineEdit *field, bool open)
{
    field->setReadOnly(!open);
    field->setStyleSheet(open ? QStringLiteral("background:#FFFFFF") : QStringLiteral("background:#C0C0C0"));
    if (!open)
        field->clear();
}

} // namespace

frmLogSearch::frmLogSearch(QWidget *parent)
    : LogWindowBase(QStringLiteral("日志查询"), parent)
{
    setObjectName(QStringLiteral("frmLogSearch"));
    resize(twipsToPixels(12720), twipsToPixels(8670));
    QGridLayout *g = conditionLayout();
    // Puts a label in the given column and its field in the next one; the label pointer is handed
    // back only where the caption changes later.
    auto field
        = [this, g](const char *name, const QString &caption, int row, int col, QLabel **label = nullptr) {
              auto *f = new QLineEdit(Frame1);
              f->setObjectName(QString::fromLatin1(name));
              auto *l = new QLabel(caption, Frame1);
              if (label)
                  *label = l;
              g->addWidget(l, row, col);
              g->addWidget(f, row, col + 1);
              return f;
          };
    txtMarc = field("txtMarc", QStringLiteral("MARC记录号"), 0, 6);
    txtPropNo = field("txtPropNo", QStringLiteral("财产号"), 1, 6);
    txtCertId = field("txtCertId", QStringLiteral("读者证件号"), 2, 6);
    // Label and field pairs share row 2: k = 1 puts its label in column 2 and its field in column
    // 3, which leaves column 6 for the reader's certificate.
    for (int k = 0; k < 3; ++k)
        txtData[k] = field(QStringLiteral("txtData_%1").arg(k).toLatin1().constData(),
            QString::fromUtf8(kDataCaptions[k]), 2, k * 2, &lblData[k]);

    spdLog = new SpdGrid(this);
    spdLog->setObjectName(QStringLiteral("spdLog"));
    spdLog->setOperationMode(SpdOpMode::Single);
    spdInfo = new SpdGrid(this);
    spdInfo->setObjectName(QStringLiteral("spdInfo"));
    spdInfo->setOperationMode(SpdOpMode::ReadOnly);
    spdInfo->setMaxCols(4);
    spdInfo->setMaxRows(7);
    // Row 0 is the heading row, so the eight captions fill rows 0 to 7; columns 1 and 3 hold
    // captions, columns 2 and 4 the values.
    for (int r = 0; r <= 7; ++r) {
        spdInfo->setText(1, r, QString::fromUtf8(kBriefCaptions[r]));
        spdInfo->setText(3, r, QString::fromUtf8(kReaderCaptions[r]));
    }
    // The splitter keeps 1200 twips for the list and 800 for the details.
    picSplit = new QSplitter(Qt::Vertical, this);
    picSplit->setObjectName(QStringLiteral("picSplit"));
    // A splitter lets a pane be dragged shut despite its minimum height unless collapsing is
    // turned off.
    picSplit->setChildrenCollapsible(false);
    spdLog->setMinimumHeight(twipsToPixels(1200));
    spdInfo->setMinimumHeight(twipsToPixels(800));
    picSplit->addWidget(spdLog);
    picSplit->addWidget(spdInfo);
    picSplit->setStretchFactor(0, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Toolbar1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(picSplit, 1);
    layout->addLayout(bottom);
    connect(spdLog, &SpdGrid::clicked, this, [this](int, int row) { spdLog_Click(row); });
    // Must come after the data fields and spdLog are made, since the headings are read from
    // lblData.
    subInitLogGrid();
}

void frmLogSearch::Form_Load()
{
    // The answer is kept for the window's later queries and row picks, so a change of rights shows
    // only when Form_Load() runs again.
    m_readerData = LIB_CheckRight(kReaderDataRight, 0, false);
    txtCertId->setEnabled(m_readerData);
    LogWindowBase::Form_Load();
}

void frmLogSearch::cboTypeDetail_Click()
{
    // The reset comes first, so a failed query or a type without a row leaves default captions and
    // closed fields.
    for (int k = 0; k < 3; ++k) {
        lblData[k]->setText(QString::fromUtf8(kDataCaptions[k]));
        setField(txtData[k], false);
    }
    // Index -1 is no choice and 0 the first entry; both open the three fields under their default
    // captions.
    if (cboTypeDetail->currentIndex() <= 0) {
        for (QLineEdit *f : txtData)
            setField(f, true);
        return;
    }
    // The code stands before the first run of four spaces: "1234    name" gives "1234".
    const QString code = cboTypeDetail->currentText().section(QStringLiteral("    "), 0, 0);
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT DISTINCT data_name1,data_name2,data_name3 FROM LOG_TYPE WHERE log_type=")
                + LIB_SqlStr(code),
            r)
        < 0) {
        LIB_ShowError();
        return;
    }
    // Cells are addressed as column, then row, and only the first row counts. With just data_name1
    // filled, the first field opens and the other two stay closed. The list headings follow at the
    // next search.
    for (int k = 0; k < 3 && r.rowCount > 0; ++k)
        if (!r.text(k, 0).isEmpty()) {
            lblData[k]->setText(r.text(k, 0));
            setField(txtData[k], true);
        }
}

logquery::LogConditions frmLogSearch::conditions() const
{
    logquery::LogConditions c = frameConditions();
    c.marcRecNo = txtMarc->text();
    c.propNo = txtPropNo->text();
    // Without the right the certificate condition keeps its default, whatever the field holds.
    if (m_readerData)
        c.certId = txtCertId->text();
    for (int k = 0; k < 3; ++k)
        c.data[k] = txtData[k]->text();
    return c;
}

void frmLogSearch::subInitLogGrid()
{
    spdLog->setMaxRows(0);
    spdLog->setMaxCols(12);
    for (int c = 1; c <= 9; ++c)
        spdLog->setText(c, 0, QString::fromUtf8(kLogCaptions[c - 1]));
    for (int k = 0; k < 3; ++k)
        spdLog->setText(10 + k, 0, lblData[k]->text());
}

void frmLogSearch::subSearchLog()
{
    // Clearing before the query means a failed search leaves an empty list, not the previous rows.
    subInitLogGrid();
    DbResult r;
    if (!selectRows(logquery::logSearchSql(conditions()), r))
        return;
    spdLog->setRedraw(false);
    spdLog->setMaxRows(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i)
        for (int c = 1; c <= 12; ++c) {
            // List column c shows result field c - 1, so the module code of field 2 becomes a name
            // in column 3. Without the reader right column 9 stays blank, and spdLog_Click() then
            // finds no certificate to look up.
            if (c == 3)
                spdLog->setText(3, i + 1, logquery::strGetModuleName(r.text(2, i)));
            else if (c == 9 && !m_readerData)
                continue;
            else
                spdLog->setText(c, i + 1, r.text(c - 1, i));
        }
    LIB_GridColAdjust(spdLog, 0, 12);
    spdLog->setRedraw(true);
    // With an empty result row 1 lies beyond maxRows(), so this call merely clears the details.
    spdLog_Click(1);
}

void frmLogSearch::spdLog_Click(int row)
{
    // Old values go first, because the lookups below leave their cells untouched when they find
    // nothing.
    for (int r = 1; r <= 7; ++r) {
        spdInfo->setText(2, r, QString());
        spdInfo->setText(4, r, QString());
    }
    if (row <= 0 || row > spdLog->maxRows())
        return;
    // The property number takes precedence over the record number, as it leads to the holding's
    // own call number. Both statements must return their seven fields in the same order, which
    // showBrief() relies on.
    const QString marc = spdLog->text(7, row), prop = spdLog->text(8, row), cert = spdLog->text(9, row);
    if (!prop.isEmpty())
        showBrief(QStringLiteral("SELECT a.CALL_NO,b.M_TITLE,b.M_AUTHOR,b.M_ISBN,b.M_PUBLISHER,b.M_PUB_YEAR,"
                                 "b.DOC_TYPE_CODE FROM INDI_ACCT a,MARC b WHERE a.PROP_NO=")
            + LIB_SqlStr(prop) + QStringLiteral(" AND a.MARC_REC_NO=b.MARC_REC_NO"));
    else if (!marc.isEmpty())
        showBrief(
            QStringLiteral("SELECT M_CALL_NO,M_TITLE,M_AUTHOR,M_ISBN,M_PUBLISHER,M_PUB_YEAR,DOC_TYPE_CODE "
                           "FROM MARC WHERE MARC.MARC_REC_NO=")
            + LIB_SqlStr(marc));
    if (!cert.isEmpty() && m_readerData)
        subShowReaderInfo(cert);
}

void frmLogSearch::showBrief(const QString &sql)
{
    QString statement = sql;
    DbResult r;
    // A look-up that fails or finds other than one row shows nothing and says nothing.
    if (LIB_DB_SelectEx(statement, r) < 0 || r.rowCount != 1)
        return;
    // Fields 0 to 5 go unchanged into rows 1 to 6; field 6 is a document type code and is shown by
    // name in row 7.
    for (int i = 0; i < 6; ++i)
        spdInfo->setText(2, i + 1, r.text(i, 0));
    spdInfo->setText(2, 7, strGetDocTypeName(r.text(6, 0)));
    LIB_GridColAdjust(spdInfo, 2, 2);
}

void frmLogSearch::subShowReaderInfo(const QString &certId)
{
    DbResult r;
    // The join gives a row for each certificate record of the reader, and the sorting decides
    // which one is shown: lowest cert_flag first, then the latest oper_date.
    if (LIB_DB_Select(
            QStringLiteral("SELECT reader.name,reader.cert_id,reader_cert.redr_cert_id,reader.redr_type_code,"
                           "reader.dept,reader.code01,reader.r_dep_id FROM reader,reader_cert "
                           "WHERE reader.cert_id=")
                + LIB_SqlStr(certId)
                + QStringLiteral(" AND reader.cert_id=reader_cert.cert_id ORDER BY reader_cert.cert_flag,"
                                 "reader_cert.oper_date DESC"),
            r)
        < 0) {
        LIB_ShowError();
        return;
    }
    if (r.rowCount == 0)
        return;
    spdInfo->setRedraw(false);
    // The order must match kReaderCaptions from its second entry on; the reader type and
    // department codes are turned into names.
    const QString values[] = { r.text(0, 0), r.text(1, 0), r.text(2, 0), strGetRedrTypeName(r.text(3, 0)),
        r.text(4, 0), r.text(5, 0), strGetDeptName(r.text(6, 0)) };
    for (int i = 0; i < 7; ++i)
        spdInfo->setText(4, i + 1, values[i]);
    LIB_GridColAdjust(spdInfo, 4, 4);
    spdInfo->setRedraw(true);
}

void frmLogSearch::subPrintLog()
{
    // The column count must agree with setMaxCols() in subInitLogGrid().
    printGrid(spdLog, 12);
}
