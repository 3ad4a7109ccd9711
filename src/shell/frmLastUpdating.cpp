/*
 * Shows the update notes in a grid, grouped by release time, grouped by catalog, or as a flat list
 * that can be sorted. Form_Load reads the notes, noteLines arranges them as header and note lines,
 * and build writes those lines into the grid and calls layOut for the sizes. The list of header
 * rows is indexed by grid row and tells the mouse, cursor, folding and file-opening code which
 * kind of line it meets. The last grid column is hidden and holds each note's file path.
 */
#include "shell/frmLastUpdating.h"

#include "foundation/LibEnv.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "shell/WebPages.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

// Mode 0 groups by release time, mode 1 by catalog and mode 2 gives the flat list. The cells are
// in grid order starting at column 1, because column 0 holds the pictures; the file path has to
// come last, where viewInExplorer looks for it.
QList<NoteLine> noteLines(const QList<UpdateNote> &notes, int mode)
{
    QList<NoteLine> lines;
    auto content = [](const UpdateNote &n) { return n.subject + QStringLiteral("\n  ") + n.descript; };
    if (mode == 2) {
        for (const UpdateNote &n : notes)
            lines.append({ false, { n.releaseTime, content(n), n.catalog, n.date, n.level, n.file } });
        return lines;
    }
    QStringList keys; // in order of the groups' header lines
    QList<QList<NoteLine>> groups;
    for (const UpdateNote &n : notes) {
        const QString key = mode == 0 ? n.releaseTime : n.catalog;
        qsizetype g = keys.indexOf(key);
        if (g < 0) {
            keys << key;
            groups.append(QList<NoteLine>());
            g = keys.size() - 1;
        }
        // Prepending reverses the notes inside a group, while the groups keep the order of their
        // first note: A1, B1, A2 becomes header A, A2, A1, header B, B1.
        groups[g].prepend({ false, { content(n), n.catalog, n.date, n.level, n.file } });
    }
    for (qsizetype g = 0; g < keys.size(); ++g) {
        lines.append({ true, { keys[g] } });
        lines.append(groups[g]);
    }
    return lines;
}

namespace {

const QColor kSelection(49, 106, 197);
const QColor kGroupText(55, 104, 185);
const QColor kGroupRule(123, 164, 224);
constexpr int kHeadingTwips = 350;
// These picture names are also the state of a group: toggleGroup reads the picture to learn
// whether the group is open, so build and toggleGroup must use the same ones.
const QString kExpanded = QStringLiteral("Minus");
const QString kCollapsed = QStringLiteral("Plus");

} // namespace

frmLastUpdating::frmLastUpdating(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLastUpdating"));
    resize(720, 480);
    vsUpdating = new FlexGrid(this);
    vsUpdating->setObjectName(QStringLiteral("vsUpdating"));
    // Mouse and resize events of a scrolling view arrive at its viewport, so the filter sits
    // there. Mouse tracking delivers moves with no button down, which the cursor change needs.
    vsUpdating->viewport()->installEventFilter(this);
    vsUpdating->viewport()->setMouseTracking(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 4, 3, 4);
    layout->addWidget(vsUpdating);

    mnuPop = new QMenu(this);
    mnuDisplayByGroup = mnuPop->addAction(QStringLiteral("分组显示"));
    mnuPop->addSeparator();
    mnuDisplayByIssueID = mnuPop->addAction(QStringLiteral("发布时间分组"));
    mnuDisplayByCatalog = mnuPop->addAction(QStringLiteral("更新分类分组"));
    for (QAction *a : { mnuDisplayByGroup, mnuDisplayByIssueID, mnuDisplayByCatalog })
        a->setCheckable(true);
    mnuPop->addSeparator();
    mnuFontZoomIn = mnuPop->addAction(QStringLiteral("放大文本                ＋"));
    mnuFontZoomOut = mnuPop->addAction(QStringLiteral("缩小文本                －"));
    mnuPop->addSeparator();
    mnnViewInExplorer = mnuPop->addAction(QStringLiteral("在浏览器中查看    F5"));
    connect(mnuFontZoomIn, &QAction::triggered, this, [this] { zoom(true); });
    connect(mnuFontZoomOut, &QAction::triggered, this, [this] { zoom(false); });
    connect(mnnViewInExplorer, &QAction::triggered, this, &frmLastUpdating::viewInExplorer);
    // F5 reaches the window whichever control has the focus
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
        &frmLastUpdating::viewInExplorer);
    connect(mnuDisplayByGroup, &QAction::triggered, this, [this] {
        // The two group choices are disabled but keep their check marks, so turning grouping on
        // again returns to the one used before.
        mnuDisplayByIssueID->setEnabled(mnuDisplayByGroup->isChecked());
        mnuDisplayByCatalog->setEnabled(mnuDisplayByGroup->isChecked());
        chooseMode();
    });
    connect(mnuDisplayByIssueID, &QAction::triggered, this, [this] {
        // A click on a checked action unchecks it, so the mark is put back; the two actions then
        // behave like radio buttons. setChecked does not emit triggered, so this handler is not
        // entered again.
        mnuDisplayByIssueID->setChecked(true);
        if (m_mode != 0) {
            mnuDisplayByCatalog->setChecked(false);
            chooseMode();
        }
    });
    connect(mnuDisplayByCatalog, &QAction::triggered, this, [this] {
        mnuDisplayByCatalog->setChecked(true);
        if (m_mode != 1) {
            mnuDisplayByIssueID->setChecked(false);
            chooseMode();
        }
    });
    connect(vsUpdating, &FlexGrid::mouseDown, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        const int row = vsUpdating->mouseRow(), col = vsUpdating->mouseCol();
        // Remembers the heading where the left button went down, or -1, so that the release can
        // tell a click from a drag.
        m_pressedHeading = b == Qt::LeftButton && row == 0 ? col : -1;
        if (b == Qt::LeftButton && row == 0 && col == 0)
            mnuPop->popup(QCursor::pos());
        else if (b == Qt::LeftButton && col == 0)
            toggleGroup(row);
    });
    connect(vsUpdating, &FlexGrid::mouseUp, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        const int from = m_pressedHeading;
        // Cleared before the tests, so a release outside the heading row also ends the gesture.
        // Released on the same heading it is a click, on another one a column move.
        m_pressedHeading = -1;
        if (b != Qt::LeftButton || from < 0 || vsUpdating->mouseRow() != 0)
            return;
        const int to = vsUpdating->mouseCol();
        if (to == from)
            headingClicked(from);
        else
            moveColumn(from, to);
    });
    // Only the menu entry is switched here; F5 does not pass through it, so viewInExplorer tests
    // the row again.
    connect(vsUpdating, &FlexGrid::clicked, this,
        [this] { mnnViewInExplorer->setEnabled(isNoteLine(vsUpdating->row())); });
    connect(vsUpdating, &FlexGrid::dblClicked, this, [this] { toggleGroup(vsUpdating->row()); });
}

void frmLastUpdating::Form_Load()
{
    // LoadUpdatings appends, so without this a second load would double the notes.
    m_notes.clear();
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - 最新更新"));
    LoadUpdatings(m_LoadPath, m_Signature, m_notes);
    mnuDisplayByGroup->setChecked(true);
    mnuDisplayByIssueID->setChecked(true);
    mnuDisplayByCatalog->setChecked(false);
    // The check marks set above emit no triggered signal, so the grid has to be built explicitly.
    build(0);
}

void frmLastUpdating::chooseMode()
{
    // Without grouping the mode is 2 whatever the other two marks say; with grouping the
    // release-time mark decides between 0 and 1.
    build(!mnuDisplayByGroup->isChecked() ? 2 : (mnuDisplayByIssueID->isChecked() ? 0 : 1));
}

// Rebuilds the whole grid for a mode. The font size goes back to 9 points and the sort column is
// forgotten, since column numbers mean different things in the grouped and flat lists.
void frmLastUpdating::build(int mode)
{
    m_mode = mode;
    m_fontSize = 9;
    m_sortCol = -1;
    QFont font = vsUpdating->font();
    font.setPointSizeF(m_fontSize);
    vsUpdating->setFont(font);
    const QList<NoteLine> lines = noteLines(m_notes, mode);
    const QStringList headings = mode == 2
        ? QStringList { QString(), QStringLiteral("发布"), QStringLiteral("内容"), QStringLiteral("分类"),
              QStringLiteral("时间"), QStringLiteral("级别"), QString() }
        : QStringList { QString(), QStringLiteral("内容"), QStringLiteral("分类"), QStringLiteral("时间"),
              QStringLiteral("级别"), QString() };
    const int cols = int(headings.size());
    // Redrawing stays off until the contents and sizes are in place, so the half-built grid is not
    // painted.
    vsUpdating->setRedraw(false);
    vsUpdating->clear();
    vsUpdating->setBackColor(Qt::white);
    vsUpdating->setBackColorSel(kSelection);
    vsUpdating->setForeColorSel(Qt::white);
    vsUpdating->setFrameShape(QFrame::Box);
    vsUpdating->setFrameShadow(QFrame::Plain);
    vsUpdating->setGridLines(FlexGridLines::None);
    vsUpdating->setWordWrap(true);
    // the rows first: a grid holds no more fixed rows than rows
    vsUpdating->setCols(cols);
    vsUpdating->setRows(int(lines.size()) + 1);
    vsUpdating->setFixedCols(0);
    vsUpdating->setFixedRows(1);
    vsUpdating->setMergeCells(FlexMerge::Free);
    for (int c = 0; c < cols; ++c) {
        vsUpdating->setColHidden(c, false);
        vsUpdating->setTextMatrix(0, c, headings[c]);
    }
    vsUpdating->setCellPicture(0, 0, 0, 0, QStringLiteral("Popup"));
    vsUpdating->setColHidden(cols - 1, true);
    vsUpdating->setColWidth(0, mode == 2 && !lines.isEmpty() ? 300 : 270);
    vsUpdating->setRowHeight(0, kHeadingTwips);
    // One entry per grid row, with the heading row 0 included as false, which makes the index the
    // grid row and not the line number. Sorting keeps it valid because it happens in the flat
    // list, where no row is a header.
    m_headerRows.fill(false, lines.size() + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const int row = i + 1;
        vsUpdating->setMergeRow(row, lines[i].header);
        vsUpdating->setRowHidden(row, false);
        if (lines[i].header) {
            m_headerRows[row] = true;
            vsUpdating->setCellPicture(row, 0, row, 0, kExpanded);
            // The group's name is repeated across columns 1 to 4, the visible ones of a grouped
            // list, in a row marked for merging. Header lines do not occur in the flat list, so
            // the fixed 4 fits.
            for (int c = 1; c <= 4; ++c)
                vsUpdating->setTextMatrix(row, c, lines[i].cells[0]);
            vsUpdating->setCellFontBold(row, 1, row, 4, true);
            vsUpdating->setCellForeColor(row, 1, row, 4, kGroupText);
            vsUpdating->setCellAlignment(row, 1, row, 4, FlexAlign::LeftCenter);
            vsUpdating->setCellBorder(row, 0, row, cols - 1, FlexBorder { kGroupRule, 0, 0, 0, 2 });
        } else {
            // Cell c goes to column c + 1: five cells fill columns 1 to 5 of a grouped list, six
            // fill 1 to 6 of the flat one.
            for (int c = 0; c < lines[i].cells.size(); ++c)
                vsUpdating->setTextMatrix(row, c + 1, lines[i].cells[c]);
            vsUpdating->setCellAlignment(row, 1, row, cols - 1, FlexAlign::LeftTop);
        }
    }
    layOut();
    vsUpdating->setRedraw(true);
}

int frmLastUpdating::contentCol() const
{
    return m_mode == 2 ? 2 : 1;
}

// Makes a column as wide as its widest heading or note text plus 8 pixels. Header lines are left
// out, because their group name spans several columns and would stretch this one.
void frmLastUpdating::fitToNotes(int col)
{
    const QFontMetrics fm(vsUpdating->font());
    int widest = fm.horizontalAdvance(vsUpdating->textMatrix(0, col));
    for (int r = 1; r < vsUpdating->rows(); ++r)
        if (!m_headerRows.value(r))
            widest = std::max(widest, fm.horizontalAdvance(vsUpdating->textMatrix(r, col)));
    vsUpdating->setColWidth(col, vsUpdating->pixelsToTwips(widest + 8));
}

void frmLastUpdating::layOut()
{
    // A resize can arrive before build has given the grid its columns, and a minimised window has
    // no useful width to share out.
    if (isMinimized() || vsUpdating->cols() < 2)
        return;
    const int content = contentCol();
    const int fileCol = vsUpdating->cols() - 1;
    int others = vsUpdating->colWidth(0);
    for (int c = 1; c < fileCol; ++c)
        if (c != content) {
            fitToNotes(c);
            others += vsUpdating->colWidth(c);
        }
    const int gridTwips = vsUpdating->pixelsToTwips(vsUpdating->viewport()->width());
    // What remains after the other columns and 80 spare twips goes to the content, but at least
    // 600: a grid of 10000 with 4000 used gives 5920, with 9800 used it gives 600.
    vsUpdating->setColWidth(content, std::max(gridTwips - others - 80, 600));
    // Row heights come after the width, because the wrapping of the text depends on it. The size
    // mode is then set back to column widths.
    vsUpdating->setAutoSizeMode(FlexAutoSizeRowHeight);
    vsUpdating->autoSize(content);
    vsUpdating->setAutoSizeMode(FlexAutoSizeColWidth);
    // The heading and the group lines get their fixed height again after the automatic sizing.
    vsUpdating->setRowHeight(0, kHeadingTwips);
    for (int r = 1; r < vsUpdating->rows(); ++r)
        if (m_headerRows.value(r))
            vsUpdating->setRowHeight(r, kHeadingTwips);
}

// Row 0 is the heading and a negative row means none, so neither counts as a note.
bool frmLastUpdating::isNoteLine(int row) const
{
    return row > 0 && row < vsUpdating->rows() && !m_headerRows.value(row);
}

// Fewer than three rows means the heading and at most one note, so there is nothing to order.
void frmLastUpdating::headingClicked(int col)
{
    // only the flat list sorts, by the clicked column, ascending and then descending
    if (col <= 0 || m_mode != 2 || vsUpdating->rows() < 3)
        return;
    // The same column again flips the direction; a different column starts ascending.
    m_sortAscending = col == m_sortCol ? !m_sortAscending : true;
    m_sortCol = col;
    vsUpdating->sortRows(m_sortAscending ? FlexSort::StringNoCaseAscending : FlexSort::StringNoCaseDescending,
        col, 1, vsUpdating->rows() - 1);
}

// Keeping the hidden file column last is what lets viewInExplorer find the path after columns were
// moved.
void frmLastUpdating::moveColumn(int from, int to)
{
    // the picture column stays first, and nothing is dropped onto it or onto the file column
    const int fileCol = vsUpdating->cols() - 1;
    if (from <= 0 || to <= 0 || from >= fileCol || to >= fileCol)
        return;
    vsUpdating->moveCol(from, to);
    // The sort mark follows the moved column. If another column was moved, the sorted one may have
    // shifted, so the mark is dropped and the next heading click starts ascending.
    if (m_sortCol == from)
        m_sortCol = to;
    else if (m_sortCol >= 0)
        m_sortCol = -1;
}

void frmLastUpdating::viewInExplorer()
{
    const int row = vsUpdating->row();
    if (!isNoteLine(row))
        return;
    const int fileCol = vsUpdating->cols() - 1;
    vsUpdating->setCol(fileCol);
    // fromLocalFile escapes characters such as "#" in the path, which would otherwise be read as
    // URL syntax.
    LIB_OpenWebPage(QUrl::fromLocalFile(vsUpdating->textMatrix(row, fileCol)));
}

// Folds or unfolds the lines below a group header. Heading and note rows are ignored, so callers
// may pass whatever row was clicked.
void frmLastUpdating::toggleGroup(int row)
{
    if (row <= 0 || row >= m_headerRows.size() || !m_headerRows[row])
        return;
    const bool collapse = vsUpdating->cellPicture(row, 0) == kExpanded;
    vsUpdating->setCellPicture(row, 0, row, 0, collapse ? kCollapsed : kExpanded);
    // Makes the header the current row, so that a note just hidden does not stay the one F5 would
    // open.
    vsUpdating->setRow(row);
    // A group has no stored length: it runs to the next header or to the end of the list.
    for (int r = row + 1; r < m_headerRows.size() && !m_headerRows[r]; ++r)
        vsUpdating->setRowHidden(r, collapse);
}

// Moves in half points between 8 and 15. From the starting 9 that is two steps down or twelve up;
// at a limit it returns without a new layout.
void frmLastUpdating::zoom(bool larger)
{
    if (larger && m_fontSize < 15)
        m_fontSize += 0.5;
    else if (!larger && m_fontSize > 8)
        m_fontSize -= 0.5;
    else
        return;
    QFont font = vsUpdating->font();
    font.setPointSizeF(m_fontSize);
    vsUpdating->setFont(font);
    layOut();
}

void frmLastUpdating::keyPressEvent(QKeyEvent *event)
{
    // Comparing the typed text and not the key code accepts the signs from the main keys and the
    // number pad alike.
    if (event->text() == QStringLiteral("+"))
        zoom(true);
    else if (event->text() == QStringLiteral("-"))
        zoom(false);
    else
        QDialog::keyPressEvent(event);
}

bool frmLastUpdating::eventFilter(QObject *object, QEvent *event)
{
    // the content column takes what the others leave of the grid's width
    if (object == vsUpdating->viewport() && event->type() == QEvent::Resize)
        layOut();
    if (object == vsUpdating->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Outside the rows the index is invalid and its row is -1, which gives the arrow cursor.
        const int row = vsUpdating->indexAt(pos).row();
        const bool header = row > 0 && m_headerRows.value(row);
        vsUpdating->viewport()->setCursor(header ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // The events are observed and passed on, so the grid still handles them itself.
    return QDialog::eventFilter(object, event);
}

// The signature and folder must be set before Form_Load, which reads both. The outcome is judged
// by the notes found, so a folder holding only unsigned files gives the same message as a missing
// one.
void showUpdateNotes(QWidget *parent)
{
    frmLastUpdating view(parent);
    view.m_Signature = QStringLiteral("qz.telmos.qk");
    view.m_LoadPath = LIB_ProgramFolder() + QStringLiteral("Update/连续出版物");
    view.Form_Load();
    // No notes file (or no folder) gives a message rather than an empty list.
    if (view.notes().isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Warning,
            QStringLiteral("找不到更新说明文件：") + view.m_LoadPath, view.windowTitle());
        return;
    }
    view.exec();
}
