// Saves pictures of the platform's controls as PNG files into the folder given as the
// first argument: spdgrid.png, a grid with every cell type, a group row spanning the
// columns with an outline, a locked shaded block and rows marked in the selection colour;
// printpreview.png, the preview with its navigation bar on page 2 of a list of 120 rows.
// Run it under an X server (scripts/screenshot.sh).

#include "platform/FlexGrid.h"
#include "platform/PrintEngine.h"
#include "platform/PrintPreview.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdio>

namespace {

// Draws an outline box with a minus, or a plus if asked. The odd size of 11 gives a true centre at
// pixel 5, and a one-pixel pen draws a 10 by 10 rectangle over pixels 0 to 10, the whole edge.
QPixmap sign(bool plus)
{
    QPixmap p(11, 11);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(Qt::gray);
    g.drawRect(0, 0, 10, 10);
    g.setPen(Qt::black);
    g.drawLine(2, 5, 8, 5);
    if (plus)
        g.drawLine(5, 2, 5, 8);
    return p;
}

QPixmap flag(QColor c)
{
    QPixmap p(12, 12);
    // A new pixmap has undefined content; the transparent fill lets the cell's own background show
    // around the disc.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(c);
    g.setPen(Qt::NoPen);
    // Leaves a one-pixel margin in the 12 by 12 picture, so the smoothed edge is not cut off.
    g.drawEllipse(1, 1, 10, 10);
    return p;
}

// Fills the grid from the general to the particular: size, whole columns, group rows, then single
// cells. A later setting wins over an earlier one for the same cell, so moving a column's setting
// below the group rows would undo theirs.
void fillGrid(SpdGrid &g)
{
    // Keeps drawing off until the function returns, then restores the state it found.
    SpdRedrawGuard off(g);
    // The size comes first because texts written outside the sheet are dropped.
    g.setMaxCols(10);
    g.setMaxRows(12);
    const QStringList captions
        = { "", "", "刊名", "单价", "载体类型", "类号", "签收", "说明", "删除", "<H>" };
    for (int c = 1; c <= 10; ++c)
        g.setText(c, 0, captions[c - 1]);
    // Column 10 carries a key for each row and stays out of the picture.
    g.setColHidden(10, true);
    g.setSelBackColor(QColor(127, 159, 255));
    g.setColWidth(1, 2);
    g.setColWidth(2, 3);
    g.setColWidth(3, 16);
    g.setColWidth(4, 8);
    g.setColWidth(5, 10);
    g.setColWidth(6, 8);
    g.setColWidth(7, 4);
    g.setColWidth(8, 14);
    g.setColWidth(9, 5);
    g.setColsFrozen(1);

    // Row -1 addresses the whole column, as column -1 further down addresses a whole row.
    g.setCellType(1, -1, SpdCellType::Picture);
    g.setCellType(2, -1, SpdCellType::Picture);
    g.setCellType(4, -1, SpdCellType::Number);
    g.setCellType(5, -1, SpdCellType::List);
    // Entries are separated by tabs and the last tab adds no empty entry, so the valid indices
    // here are 0 to 2.
    g.setListItems(5, -1, "印刷型\t电子型\t缩微型\t");
    g.setCellType(6, -1, SpdCellType::EditableList);
    g.setListItems(6, -1, "G25\tTP31\tO1\t");
    g.setCellType(7, -1, SpdCellType::Check);
    SpdCellFormat note;
    note.type = SpdCellType::Static;
    // Needed for the note of "Nature", which has a line break.
    note.multiLine = true;
    g.setCellFormat(8, -1, note);
    g.setCellType(9, -1, SpdCellType::Button);

    struct Item
    {
        const char *title, *price;
        // Index into the list of column 5: 1 chooses the second entry.
        int carrier;
        // Column 6 is an editable list, so "N" can stand here though it is not among its entries.
        const char *cls;
        int ticked;
        const char *note;
    };
    const Item items[] = {
        { "中国图书馆学报", "120", 0, "G25", 1, "" },
        { "Nature", "9800.5", 0, "N", 0, "第1期\r\n第2期" },
        { "计算机学报", "360", 1, "TP31", 1, "" },
        { "数学年刊", "88.8", 2, "O1", 0, "" },
        { "Science", "8600", 0, "N", 0, "" },
    };
    // Group header rows: a sign in column 1, the caption spanning the other columns.
    auto groupRow = [&](int row, const QString &caption) {
        g.setPicture(1, row, QStringLiteral("imgMinus"), sign(false));
        // Replaces the column types over the whole row; column 1 must then be made a picture cell
        // again or its sign would be lost.
        g.setCellType(-1, row, SpdCellType::Text);
        g.setCellType(1, row, SpdCellType::Picture);
        g.setText(2, row, caption);
        // Columns 2 to 9 become one cell, which shows the caption set in its first column. Column
        // 10 is hidden and needs no part in it.
        g.addSpan(2, row, 8, 1);
        g.setBackColor(-1, row, g.palette().color(QPalette::Button));
        g.setForeColor(-1, row, QColor(0, 0, 192));
        g.setCellBold(-1, row, true);
        g.setLocked(-1, row, true);
        g.setCellBorder(1, row, 9, row);
    };
    groupRow(1, QStringLiteral("中文期刊（3）"));
    groupRow(6, QStringLiteral("西文期刊（2）"));
    // Item i goes to row rows[i], so "Nature", item 1, lands in row 4. Rows 1 and 6 are left out
    // because they hold the group captions.
    const int rows[] = { 2, 4, 3, 7, 8 };
    for (int i = 0; i < 5; ++i) {
        const int r = rows[i];
        g.setText(3, r, QString::fromUtf8(items[i].title));
        g.setText(4, r, QString::fromUtf8(items[i].price));
        g.setListIndex(5, r, items[i].carrier);
        g.setText(6, r, QString::fromUtf8(items[i].cls));
        g.setValue(7, r, items[i].ticked);
        g.setText(8, r, QString::fromUtf8(items[i].note));
        g.setPicture(9, r, QStringLiteral("imgDelete"), flag(Qt::red));
        g.setText(10, r, QStringLiteral("KEY%1").arg(r));
    }
    g.setPicture(2, 4, QStringLiteral("imgEditFlag"), flag(QColor(0, 160, 0)));
    g.setPicture(2, 7, QStringLiteral("imgNewFlag"), flag(QColor(230, 160, 0)));
    // Makes room for the two-line note in this row.
    g.setRowHeightIn(4, 30);
    g.setForeColor(-1, 8, Qt::red);

    // A locked block shaded in the button face; the editable cells around it light blue.
    g.setBackColor(3, 10, QColor(166, 202, 240));
    g.setBackColor(4, 10, QColor(166, 202, 240));
    for (int r = 10; r <= 12; ++r)
        g.setText(3, r, QStringLiteral("可编辑"));
    g.setLockedBlock(4, 11, 6, 12, true);
    for (int c = 4; c <= 6; ++c)
        for (int r = 11; r <= 12; ++r) {
            g.setBackColor(c, r, g.palette().color(QPalette::Button));
            // Columns 4 to 6 are a number and two list columns, so these six cells are made plain
            // text before they get a word.
            g.setCellType(c, r, SpdCellType::Text);
            g.setText(c, r, QStringLiteral("锁定"));
        }
    g.setText(0, 0, QStringLiteral("5"));

    // Has to come before the marks, since setting the mode clears them. This mode lets several
    // rows be marked.
    g.setOperationMode(SpdOpMode::Extended);
    g.setRowSelected(3, true);
    g.setRowSelected(4, true);
    // Moves the active cell only; the marks on rows 3 and 4 stay.
    g.setActiveCell(3, 4);
}

} // namespace

// Returns 0 only if both pictures were saved, so a calling script can rely on the exit code.
int main(int argc, char **argv)
{
    // Must exist before any widget or pixmap. It also removes the options Qt knows from argv, so
    // the folder is argv[1] even when such options are given.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: platform_screenshots <output folder>\n");
        return 1;
    }
    // The folder is not created here; if it is missing, save fails and the failure is printed.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    SpdGrid grid;
    grid.resize(760, 340);
    fillGrid(grid);
    grid.show();
    // There is no exec(), so a few rounds of event handling let the window be shown and laid out
    // before it is grabbed.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString file = out.filePath(QStringLiteral("spdgrid.png"));
    // A failure is remembered rather than returned at once, so the second picture is still tried.
    bool ok = grid.grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));

    FlexGrid list;
    list.setCols(4);
    // One fixed caption row plus the 120 rows of the list, numbered 1 to 120 below.
    list.setRows(121);
    list.setFixedRows(1);
    list.setFixedCols(0);
    const QStringList captions
        = { QStringLiteral("序号"), QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("出版社") };
    for (int c = 0; c < 4; ++c) {
        list.setColWidth(c, c == 0 ? 700 : 2600);
        list.setTextMatrix(0, c, captions[c]);
    }
    for (int r = 1; r <= 120; ++r) {
        list.setTextMatrix(r, 0, QString::number(r));
        list.setTextMatrix(r, 1, QStringLiteral("中国图书馆学报%1").arg(r));
        list.setTextMatrix(r, 2, QStringLiteral("1001-%1").arg(8867 + r));
        list.setTextMatrix(r, 3, QStringLiteral("国家图书馆"));
    }
    // Declared before the preview, which is built on it, and therefore destroyed after it.
    PrintEngine engine;
    engine.setHeader(QStringLiteral("|期刊清单"));
    engine.setFooter(QStringLiteral("||第 %d 页"));
    engine.startDoc();
    engine.renderGrid(list);
    engine.endDoc();
    // Built only after endDoc, when the document is complete.
    PrintPreview preview(engine);
    preview.setNavigationBar(true);
    preview.resize(720, 560);
    preview.show();
    preview.updatePreview();
    preview.setCurrentPage(2);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString previewFile = out.filePath(QStringLiteral("printpreview.png"));
    const bool previewOk = preview.grab().save(previewFile);
    std::fprintf(stderr, "%s %s\n", previewOk ? "wrote" : "could not write", qPrintable(previewFile));
    return ok && previewOk ? 0 : 1;
}
