/*
 * Shows two lists, chosen entries in their order and the rest, and stores the chosen ones when OK
 * is pressed. The list widgets are the only working state: each item carries its code, moves just
 * shift items, and nothing reaches the database before OK. The constructor builds the window and
 * calls subFillList, which splits the entries between the lists; moveAcross and moveBy then change
 * them and enable OK. cmdOk_Click reads the codes from top to bottom, saves them and reloads the
 * shared list.
 */
#include "codetables/frmOptPickList.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The code goes with the line, so a code of any width is written back whole.
void addLine(QListWidget *list, const QString &code, const QString &name)
{
    // Giving the list as parent appends the item at once, so the order of the addLine calls is the
    // order shown.
    auto *item = new QListWidgetItem(LIB_PickLine(code, name), list);
    item->setData(Qt::UserRole, code);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Any name but frmOptPublSort gets the subscriber spec; an unknown name is not refused. That spec
// keeps moveTips empty and publishers false.
PickListSpec LIB_PickListSpec(const QString &window)
{
    PickListSpec s;
    if (window == QLatin1String("frmOptPublSort")) {
        s.window = window;
        s.caption = QStringLiteral("发行商列表");
        s.useLabel = QStringLiteral("已使用发行商：");
        s.unuseLabel = QStringLiteral("未使用发行商：");
        s.moveTips = { QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("上移"),
            QStringLiteral("下移") };
        s.table = { QStringLiteral("publish_sort"), QStringLiteral("publ_code"), 1 };
        s.publishers = true;
        return s;
    }
    s.window = QStringLiteral("frmOptLocaSort");
    s.caption = QStringLiteral("订户列表");
    s.useLabel = QStringLiteral("已使用订户：");
    s.unuseLabel = QStringLiteral("未使用订户：");
    s.table = { QStringLiteral("location_sort"), QStringLiteral("location"), 4 };
    return s;
}

frmOptPickList::frmOptPickList(const PickListSpec &spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(spec)
{
    setObjectName(spec.window);
    setWindowTitle(spec.caption);
    // The window deletes itself when closed, so it must be created with new, and its pointer must
    // not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    m_use = new QListWidget(this);
    m_use->setObjectName(QStringLiteral("lstUse"));
    m_unuse = new QListWidget(this);
    m_unuse->setObjectName(QStringLiteral("lstUnuse"));
    // With single selection at most one item is picked, which is why the moves look only at
    // picked.first().
    for (QListWidget *l : { m_use, m_unuse }) {
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setFont(QFont(QStringLiteral("monospace")));
    }
    m_add = makeButton(this, "cmdAdd", QStringLiteral("<"));
    m_del = makeButton(this, "cmdDel", QStringLiteral(">"));
    m_up = makeButton(this, "cmdUp", QStringLiteral("∧"));
    m_down = makeButton(this, "cmdDown", QStringLiteral("∨"));
    m_ok = makeButton(this, "cmdOK", QStringLiteral("确认(&O)"));
    m_cancel = makeButton(this, "cmdCancel", QStringLiteral("取消(&C)"));
    m_ok->setDefault(true);
    QPushButton *const moves[] = { m_add, m_del, m_up, m_down };
    // Bounded by both counts, so a spec without tips leaves the buttons without hover texts.
    for (int i = 0; i < 4 && i < spec.moveTips.size(); ++i)
        moves[i]->setToolTip(spec.moveTips[i]);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(spec.useLabel, this), 0, 0);
    grid->addWidget(new QLabel(spec.unuseLabel, this), 0, 2);
    grid->addWidget(m_use, 1, 0);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : { m_add, m_del, m_up, m_down })
        middle->addWidget(b);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_unuse, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    grid->addLayout(bottom, 2, 2);

    // A double click runs the same move as the button and names the same button, so that button
    // goes off either way.
    connect(m_add, &QPushButton::clicked, this, [this] { moveAcross(m_unuse, m_use, m_add); });
    connect(m_unuse, &QListWidget::itemDoubleClicked, this, [this] { moveAcross(m_unuse, m_use, m_add); });
    connect(m_del, &QPushButton::clicked, this, [this] { moveAcross(m_use, m_unuse, m_del); });
    connect(m_use, &QListWidget::itemDoubleClicked, this, [this] { moveAcross(m_use, m_unuse, m_del); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveBy(1); });
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_use, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(m_unuse, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });

    // Form_Load
    for (QPushButton *b : { m_ok, m_add, m_del, m_up, m_down })
        b->setEnabled(false);
    // Publishers are read once here and kept for subFillList; locations are already in
    // g_varAllLoca. When the query fails, the window stays with empty lists and only Cancel
    // enabled.
    if (spec.publishers
        && LIB_DB_Select(QStringLiteral("SELECT publ_code, publ_name FROM publish_busi ORDER BY publ_code"),
               m_varAllPubl)
            != 0)
        return;
    subFillList();
}

// The rows in use go left as the query orders them; every other entry goes right in the order of
// the full list. With A, B, C in all and C, A in use, the left shows C, A and the right B. A
// failed query returns before the lists are cleared.
void frmOptPickList::subFillList()
{
    DbResult inUse;
    if (LIB_DB_Select(LIB_PickInUseSql(m_spec.table), inUse) != 0)
        return;
    m_use->clear();
    m_unuse->clear();
    QSet<QString> used;
    for (int r = 0; r < inUse.rowCount; ++r) {
        const QString code = inUse.text(0, r);
        used.insert(code);
        addLine(m_use, code, m_spec.publishers ? inUse.text(1, r) : strGetLocaName(code));
    }
    const DbResult &all = m_spec.publishers ? m_varAllPubl : g_varAllLoca;
    for (int r = 0; r < all.rowCount; ++r)
        if (!used.contains(all.text(0, r)))
            addLine(m_unuse, all.text(0, r), all.text(1, r));
    for (QPushButton *b : { m_up, m_down, m_add, m_del, m_ok })
        b->setEnabled(false);
}

// Add follows the right list, the other three moves the left one. OK is left alone, since
// selecting changes nothing that could be saved.
void frmOptPickList::selectionChanged()
{
    m_add->setEnabled(!m_unuse->selectedItems().isEmpty());
    const bool picked = !m_use->selectedItems().isEmpty();
    for (QPushButton *b : { m_del, m_up, m_down })
        b->setEnabled(picked);
}

// Puts the picked item at the end of the other list. Signals are blocked so that selectionChanged
// does not run; up and down can therefore stay enabled with nothing selected, and moveBy must keep
// its own test for an empty selection.
void frmOptPickList::moveAcross(QListWidget *from, QListWidget *to, QPushButton *doneButton)
{
    const QList<QListWidgetItem *> picked = from->selectedItems();
    if (picked.isEmpty())
        return;
    // the buttons of the other moves keep their state: only this one's changes
    const QSignalBlocker quietFrom(from), quietTo(to);
    // takeItem hands the item over and addItem gives it to the other list, so it has one owner
    // again and its code travels with it.
    QListWidgetItem *item = from->takeItem(from->row(picked.first()));
    to->addItem(item);
    item->setSelected(false);
    from->clearSelection();
    from->setCurrentItem(nullptr);
    doneButton->setEnabled(false);
    m_ok->setEnabled(true);
}

void frmOptPickList::moveBy(int step)
{
    const QList<QListWidgetItem *> picked = m_use->selectedItems();
    if (picked.isEmpty())
        return;
    const int row = m_use->row(picked.first());
    const int target = row + step;
    // At the ends nothing moves: row 0 going up gives -1, and the last of 3 rows going down gives
    // 3, which equals the count.
    if (target < 0 || target >= m_use->count())
        return;
    QListWidgetItem *item = m_use->takeItem(row);
    // The same target works both ways because it counts after the item is taken out: B moved down
    // in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
    m_use->insertItem(target, item);
    // Selected again, so that repeated clicks keep moving the same entry.
    m_use->setCurrentItem(item);
    item->setSelected(true);
    m_ok->setEnabled(true);
}

void frmOptPickList::cmdOk_Click()
{
    QStringList codes;
    codes.reserve(m_use->count());
    for (int i = 0; i < m_use->count(); ++i)
        codes << m_use->item(i)->data(Qt::UserRole).toString();
    // A failed save leaves the window open with the user's order still in the list.
    if (LIB_SavePickList(m_spec.table, codes) != 0)
        return;
    // a list that cannot be reloaded is told, and the window stays; the rows stand
    const int reloaded
        = m_spec.publishers ? intLoadPublisher(QStringLiteral("-1")) : subLoadLocaList(m_spec.table.operType);
    if (reloaded != 0) {
        LIB_ShowError();
        return;
    }
    close();
}
