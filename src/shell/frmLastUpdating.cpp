#include "shell/frmLastUpdating.h"

#include "foundation/LibEnv.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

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
        groups[g].prepend({ false, { content(n), n.catalog, n.date, n.level, n.file } });
    }
    for (qsizetype g = 0; g < keys.size(); ++g) {
        lines.append({ true, { keys[g] } });
        lines.append(groups[g]);
    }
    return lines;
}

frmLastUpdating::frmLastUpdating(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLastUpdating"));
    resize(720, 480);
    vsUpdating = new FlexGrid(this);
    vsUpdating->setObjectName(QStringLiteral("vsUpdating"));
    auto *layout = new QVBoxLayout(this);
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
    connect(mnuFontZoomIn, &QAction::triggered, this, [this] { zoom(true); });
    connect(mnuFontZoomOut, &QAction::triggered, this, [this] { zoom(false); });
    connect(mnuDisplayByGroup, &QAction::triggered, this, [this] {
        mnuDisplayByIssueID->setEnabled(mnuDisplayByGroup->isChecked());
        mnuDisplayByCatalog->setEnabled(mnuDisplayByGroup->isChecked());
        chooseMode();
    });
    connect(mnuDisplayByIssueID, &QAction::triggered, this, [this] {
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
        if (b == Qt::LeftButton && row == 0 && col == 0)
            mnuPop->popup(QCursor::pos());
        else if (b == Qt::LeftButton && col == 0)
            toggleGroup(row);
    });
    connect(vsUpdating, &FlexGrid::dblClicked, this, [this] { toggleGroup(vsUpdating->row()); });
}

void frmLastUpdating::Form_Load()
{
    m_notes.clear();
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - 最新更新"));
    LoadUpdatings(m_LoadPath, m_Signature, m_notes);
    mnuDisplayByGroup->setChecked(true);
    mnuDisplayByIssueID->setChecked(true);
    mnuDisplayByCatalog->setChecked(false);
    build(0);
}

void frmLastUpdating::chooseMode()
{
    build(!mnuDisplayByGroup->isChecked() ? 2 : (mnuDisplayByIssueID->isChecked() ? 0 : 1));
}

void frmLastUpdating::build(int mode)
{
    m_mode = mode;
    m_fontSize = 9;
    QFont font = vsUpdating->font();
    font.setPointSizeF(m_fontSize);
    vsUpdating->setFont(font);
    const QList<NoteLine> lines = noteLines(m_notes, mode);
    const QStringList headings = mode == 2
        ? QStringList { QString(), QStringLiteral("发布"), QStringLiteral("内容"), QStringLiteral("分类"),
              QStringLiteral("时间"), QStringLiteral("级别"), QString() }
        : QStringList { QString(), QStringLiteral("内容"), QStringLiteral("分类"), QStringLiteral("时间"),
              QStringLiteral("级别"), QString() };
    vsUpdating->setRedraw(false);
    vsUpdating->setFixedCols(0);
    vsUpdating->setFixedRows(1);
    vsUpdating->setCols(int(headings.size()));
    vsUpdating->setRows(int(lines.size()) + 1);
    vsUpdating->setMergeCells(FlexMerge::Free);
    for (int c = 0; c < headings.size(); ++c)
        vsUpdating->setTextMatrix(0, c, headings[c]);
    vsUpdating->setTextMatrix(0, 0, QStringLiteral("≡"));
    vsUpdating->setColHidden(int(headings.size()) - 1, true);
    vsUpdating->setColWidth(0, 270);
    m_headerRows.fill(false, lines.size() + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const int row = i + 1;
        vsUpdating->setMergeRow(row, lines[i].header);
        vsUpdating->setRowHidden(row, false);
        if (lines[i].header) {
            m_headerRows[row] = true;
            vsUpdating->setTextMatrix(row, 0, QStringLiteral("−"));
            for (int c = 1; c <= 4; ++c)
                vsUpdating->setTextMatrix(row, c, lines[i].cells[0]);
            vsUpdating->setCellFontBold(row, 1, row, 4, true);
            vsUpdating->setCellForeColor(row, 1, row, 4, QColor(55, 104, 185));
        } else {
            vsUpdating->setTextMatrix(row, 0, QString());
            for (int c = 0; c < lines[i].cells.size(); ++c)
                vsUpdating->setTextMatrix(row, c + 1, lines[i].cells[c]);
        }
    }
    vsUpdating->autoSize(1, int(headings.size()) - 2);
    vsUpdating->setRedraw(true);
}

void frmLastUpdating::toggleGroup(int row)
{
    if (row <= 0 || row >= m_headerRows.size() || !m_headerRows[row])
        return;
    const bool collapse = vsUpdating->textMatrix(row, 0) == QStringLiteral("−");
    vsUpdating->setTextMatrix(row, 0, collapse ? QStringLiteral("+") : QStringLiteral("−"));
    vsUpdating->setRow(row);
    for (int r = row + 1; r < m_headerRows.size() && !m_headerRows[r]; ++r)
        vsUpdating->setRowHidden(r, collapse);
}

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
}

void frmLastUpdating::keyPressEvent(QKeyEvent *event)
{
    if (event->text() == QStringLiteral("+"))
        zoom(true);
    else if (event->text() == QStringLiteral("-"))
        zoom(false);
    else
        QDialog::keyPressEvent(event);
}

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
