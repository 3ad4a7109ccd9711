/*
 * Pairs subscribers with fund sources, assigns the places of one order batch to them and converts
 * the stored department rows into orders by that assignment. The tree and the place list share the
 * state: moving a place creates an entry on one side and deletes it on the other. Codes travel in
 * the item keys, so the conversion reads keys and not shown texts. An import checks the tree, asks
 * about subscriber lines already stored, creates the titles and then orders for one subscriber
 * after another. The batch comes from the owner window.
 */
#include "department/frmCataDepartInSetting.h"

#include "catalog/BatchOrderData.h"
#include "department/frmCataDepartIn.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/RunLog.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton *button(const char *text, const char *name)
{
    auto *b = named(new QPushButton(QString::fromUtf8(text)), name);
    // Push buttons in a dialog are auto-default by nature; switched off, Enter in a combo box does
    // not press one of them.
    b->setAutoDefault(false);
    return b;
}

// A null item gives an empty key, which fails the tests for a leading P or A in the handlers
// below.
QString keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, frmCataDepartInSetting::kKeyRole).toString() : QString();
}

} // namespace

// The owner must not be null, since its batch is read here and again at each import.
frmCataDepartInSetting::frmCataDepartInSetting(frmCataDepartIn *owner, QWidget *parent)
    : QDialog(parent)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmCataDepartInSetting"));
    setWindowTitle(QStringLiteral("院系征订数据导入"));
    setModal(true);

    auto *frame = named(new QGroupBox(QStringLiteral("订户分配地设置"), this), "fraSetting");
    cboSubscriber = named(new QComboBox, "cboSubscriber");
    cboMoney = named(new QComboBox, "cboMoney");
    cmdAdd = button("增加订户(&A)", "cmdAdd");
    cmdDelete = button("删除订户(&D)", "cmdDelete");
    trvSettings = named(new QTreeWidget, "trvSettings");
    trvSettings->setHeaderHidden(true);
    lstLoca = named(new QListWidget, "lstLoca");
    cmdLeft = button("<", "cmdLeft");
    cmdRight = button(">", "cmdRight");
    cmdImport = button("导入(&I)", "cmdImport");
    cmdCancel = button("退出(&E)", "cmdCancel");
    pbTime = named(new QProgressBar(this), "pbTime");
    pbTime->setVisible(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("订户：")));
    top->addWidget(cboSubscriber, 1);
    top->addWidget(cboMoney, 1);
    top->addWidget(cmdAdd);
    top->addWidget(cmdDelete);
    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(cmdLeft);
    arrows->addWidget(cmdRight);
    arrows->addStretch();
    auto *placeBox = new QVBoxLayout;
    placeBox->addWidget(new QLabel(QStringLiteral("分配地：")));
    placeBox->addWidget(lstLoca, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(trvSettings, 3);
    middle->addLayout(arrows);
    middle->addLayout(placeBox, 2);
    auto *inner = new QVBoxLayout(frame);
    inner->addLayout(top);
    inner->addLayout(middle, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pbTime, 1);
    buttons->addStretch();
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    resize(640, 440);

    // Connected before the lists are filled below, because choosing the first subscriber there is
    // what loads the fund list.
    connect(cboSubscriber, &QComboBox::currentIndexChanged, this,
        [this] { subFillFundList(cboSubscriber->currentData().toString()); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { onAdd(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(cmdLeft, &QPushButton::clicked, this, [this] { onLeft(); });
    connect(lstLoca, &QListWidget::itemDoubleClicked, this, [this] { onLeft(); });
    connect(cmdRight, &QPushButton::clicked, this, [this] { onRight(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { onImport(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_strPublCode = m_owner->strPublCode;
    m_strOrdYear = m_owner->strYear;
    subFillSubscriberList();
    subFillDeptLoca(m_strPublCode, m_strOrdYear);
}

// Reloads the shared location table and offers its rows, name as text and code as data. With no
// rows nothing is chosen and the fund list is not loaded.
void frmCataDepartInSetting::subFillSubscriberList()
{
    (void)subLoadLocaList(4);
    {
        // While signals are blocked, adding the first item cannot start a fund query for a list
        // still being filled.
        const QSignalBlocker quiet(cboSubscriber);
        cboSubscriber->clear();
        for (int i = 0; i < g_varLocations.rowCount; ++i)
            cboSubscriber->addItem(g_varLocations.text(1, i), g_varLocations.text(0, i));
        // The first item added to an empty combo box becomes current by itself. Going back to -1
        // makes the later choice of index 0 a real change, so its signal fires once and loads the
        // funds; without this the fund list would stay empty.
        cboSubscriber->setCurrentIndex(-1);
    }
    if (cboSubscriber->count() > 0)
        cboSubscriber->setCurrentIndex(0);
}

int frmCataDepartInSetting::WriteLogFile(const QString &text)
{
    return LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog), text);
}

// Loads before clearing, so a failed query leaves the former fund sources in the box.
void frmCataDepartInSetting::subFillFundList(const QString &location)
{
    DbResult funds;
    if (intLoadSubFundSources(location, funds) != 0) {
        LIB_ShowError();
        return;
    }
    cboMoney->clear();
    for (int i = 0; i < funds.rowCount; ++i)
        cboMoney->addItem(funds.text(1, i), funds.text(0, i));
    if (cboMoney->count() > 0)
        cboMoney->setCurrentIndex(0);
}

void frmCataDepartInSetting::subFillDeptLoca(const QString &publCode, const QString &year)
{
    // every place of the rows, with its code, also one outside the location table
    DbResult r;
    // The left join keeps a place that has no row in location_lst. Its name then comes back empty
    // and the code is shown instead: location 07 without a name is listed as 07.
    g_strSQL = QStringLiteral(" select distinct d.location, l.location_name from m_peri_asord_dept d "
                              " left join location_lst l on l.location=d.location "
                              " where d.publ_code= ")
        + LIB_SqlStr(publCode) + QStringLiteral(" and d.peri_ord_year=") + LIB_SqlStr(year)
        + QStringLiteral(" order by d.location");
    g_intRet = LIB_DB_Select(g_strSQL, r);
    if (g_intRet != 0) {
        LIB_ShowError();
        return;
    }
    lstLoca->clear();
    for (int i = 0; i < r.rowCount; ++i)
        addPlaceBack(r.text(1, i).isEmpty() ? r.text(0, i) : r.text(1, i), r.text(0, i));
}

// Used both for the first filling and for places taken out of the tree. The item is appended, so a
// returned place stands at the end and no longer in code order.
void frmCataDepartInSetting::addPlaceBack(const QString &name, const QString &code)
{
    auto *item = new QListWidgetItem(name, lstLoca);
    item->setData(kKeyRole, code);
}

void frmCataDepartInSetting::onAdd()
{
    // Also stops the case where the chosen subscriber has no fund source and the second box is
    // therefore empty.
    if (cboSubscriber->currentText().isEmpty() || cboMoney->currentText().isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::None, QStringLiteral("不能添加空值！"), QString());
        return;
    }
    // The key is built from both codes, so duplicates are found by code even where two entries
    // show the same name.
    const QString key
        = strDeptSubscriberKey(cboSubscriber->currentData().toString(), cboMoney->currentData().toString());
    for (int i = 0; i < trvSettings->topLevelItemCount(); ++i)
        if (keyOf(trvSettings->topLevelItem(i)) == key) {
            LIB_MsgBox(QStringLiteral("E已经有该选择，不能再添加！"));
            return;
        }
    auto *node
        = new QTreeWidgetItem(trvSettings, { cboSubscriber->currentText() + u' ' + cboMoney->currentText() });
    node->setData(0, kKeyRole, key);
}

// Works on subscriber nodes, whose keys start with P; with a place node or nothing current it does
// nothing.
void frmCataDepartInSetting::onDelete()
{
    QTreeWidgetItem *node = trvSettings->currentItem();
    if (!node || !keyOf(node).startsWith(u'P'))
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        // A place key holds one leading character, then as many characters as the subscriber's
        // key, then the location code. With a subscriber key of 5 characters the code starts at
        // position 6, which is what mid(6) returns.
        addPlaceBack(child->text(0), keyOf(child).mid(1 + keyOf(node).size()));
    }
    // Deleting the node also deletes its children, so the places must be back in the list before
    // this.
    delete node;
}

// Moves the current place of the list under the current subscriber. It serves the button and a
// double click in the list alike, and ignores a place node, since places cannot be nested.
void frmCataDepartInSetting::onLeft()
{
    QTreeWidgetItem *node = trvSettings->currentItem();
    if (node)
        node->setExpanded(true);
    QListWidgetItem *place = lstLoca->currentItem();
    if (!node || !place || place->text().trimmed().isEmpty() || !keyOf(node).startsWith(u'P'))
        return;
    auto *child = new QTreeWidgetItem(node, { place->text() });
    child->setData(0, kKeyRole, strDeptPlaceKey(keyOf(node), place->data(kKeyRole).toString()));
    node->setExpanded(true);
    // Done last, because the text and code of the new node are read from this item. Deleting it
    // also removes it from the list, so a place cannot be assigned twice.
    delete place;
}

void frmCataDepartInSetting::onRight()
{
    QTreeWidgetItem *node = trvSettings->currentItem();
    // The parent is needed as well as the leading A, because the length of its key tells where the
    // location code begins.
    if (!node || !keyOf(node).startsWith(u'A') || !node->parent())
        return;
    addPlaceBack(node->text(0), keyOf(node).mid(1 + keyOf(node->parent()).size()));
    delete node;
}

// Turns the tree back into codes through the node keys. A node whose keys cannot be read as a
// subscriber is left out.
QVector<DeptSubscriber> frmCataDepartInSetting::subscribers() const
{
    QVector<DeptSubscriber> out;
    for (int i = 0; i < trvSettings->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = trvSettings->topLevelItem(i);
        QStringList places;
        for (int c = 0; c < node->childCount(); ++c)
            places << keyOf(node->child(c));
        DeptSubscriber s;
        if (blnDeptSubscriberOfKeys(keyOf(node), places, s))
            out << s;
    }
    return out;
}

void frmCataDepartInSetting::onImport()
{
    // Read again from the owner, so the run uses the batch the owner holds at this moment.
    m_strPublCode = m_owner->strPublCode;
    m_strOrdYear = m_owner->strYear;
    if (trvSettings->topLevelItemCount() == 0) {
        LIB_MsgBox(QStringLiteral("E没有订户，请至少添加一个！"));
        return;
    }
    // One subscriber without a place stops the import before anything is asked or changed.
    for (int i = 0; i < trvSettings->topLevelItemCount(); ++i)
        if (trvSettings->topLevelItem(i)->childCount() == 0) {
            LIB_MsgBox(QStringLiteral("E只有订户而没有属于该订户的分配地，不能导入！"));
            return;
        }
    (void)runConversion();
}

bool frmCataDepartInSetting::runConversion()
{
    DeptConversion run(m_strPublCode, m_strOrdYear);
    // Negative means the query failed, zero that the batch has no subscriber lines, and a positive
    // count leads to the question below.
    const int lines = run.intHasSubscriberLines();
    if (lines < 0) {
        LIB_ShowError();
        return false;
    }
    if (lines > 0) {
        const platform::MsgButton answer = platform::showMessageBox(platform::MsgIcon::None,
            QStringLiteral("该 发行商 批次 下已经有订户信息，是否删除？"), QStringLiteral("删除已有订户"),
            platform::MsgButtons::YesNoCancel, platform::MsgButton::Yes);
        if (answer == platform::MsgButton::Cancel)
            return false;
        // Yes removes the old lines first, No keeps them and goes on, and Cancel has already left
        // without changing anything.
        if (answer == platform::MsgButton::Yes && run.removeLines() != DeptStep::Done) {
            LIB_ShowError();
            return false;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pbTime->setRange(0, 100);
    pbTime->setValue(0);
    pbTime->setVisible(true);
    // Shared way out for failures after this point. The override cursor is undone before the error
    // is shown, because Qt stacks override cursors and each one set needs its own restore.
    const auto endEarly = [this] {
        pbTime->setVisible(false);
        QApplication::restoreOverrideCursor();
        LIB_ShowError();
        return false;
    };
    // The titles come first and the subscribers' orders follow; a step that is not Done ends the
    // run, and later subscribers are not tried.
    if (run.createTitles() != DeptStep::Done)
        return endEarly();
    for (const DeptSubscriber &s : subscribers())
        if (run.orderSubscriber(s, [this](int v) { pbTime->setValue(v); }) != DeptStep::Done)
            return endEarly();
    pbTime->setVisible(false);
    QApplication::restoreOverrideCursor();
    const QString count = QString::number(run.newTitles());
    // The run can reach its end and still have met errors. The message then says so and today's
    // run log is opened; in both cases the operation log gets its entry.
    if (run.errorFlag()) {
        LIB_MsgBox(
            QStringLiteral("E转入完成， 新刊 ") + count + QStringLiteral("条。 但是过程中出现了错误！"));
        LIB_OpenRunLog(LIB_RunLogPath(QString::fromLatin1(kOrdDepartmentLog), QDate::currentDate()));
    } else {
        LIB_MsgBox(QStringLiteral("I转入完成！ 新刊 ") + count + QStringLiteral("条。"));
    }
    (void)LIB_WriteOperLog(QStringLiteral("50013"), QString(), QString(), QString(),
        strGetPublName(m_strPublCode), m_strOrdYear, QString());
    return true;
}
