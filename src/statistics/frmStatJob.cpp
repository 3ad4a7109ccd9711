/*
 * Shows one worker's job counts, a grid row per job type with three figures across. The
 * constructor builds the widgets, intLoad sets both date boxes and the calendar to today's date,
 * and the first show event reads the job types chosen by m_strJobHead, so that pattern must be set
 * before the window appears. A press of the count button turns the chosen period type and the
 * calendar or date boxes into a JobPeriod, queries the counts and places them by job code. The job
 * type list kept from the first show ties a code to its grid row.
 */
#include "statistics/frmStatJob.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "statistics/StatJobData.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Ten places in the same layout as the yyyy-MM-dd text the calendar writes, so typed and picked
// dates look alike.
const QString kDateMask = QStringLiteral("####-##-##");
const QColor kGrey(212, 212, 212);
// Index of the range button in optStatType; it has to follow the order of the captions in the
// constructor.
constexpr int kRange = 3;

// Qt stacks override cursors, so each set needs one restore; tying the pair to a scope keeps them
// balanced on whatever way the scope is left.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmStatJob::frmStatJob(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatJob"));
    setWindowTitle(QStringLiteral("工作量统计"));
    setModal(false);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    lblTitle[0] = new QLabel(this);
    lblTitle[0]->setObjectName(QStringLiteral("lblTitle_0"));
    left->addWidget(lblTitle[0]);
    calJob = new QCalendarWidget(this);
    calJob->setObjectName(QStringLiteral("calJob"));
    left->addWidget(calJob);
    fraStatType = new QGroupBox(QStringLiteral("类型"), this);
    fraStatType->setObjectName(QStringLiteral("fraStatType"));
    auto *types = new QGridLayout(fraStatType);
    auto *group = new QButtonGroup(this);
    // The order is a contract: cmdStat_Click reads index 0 as year, 1 as month and 2 as day, and
    // kRange names index 3.
    const char *captions[] = { "年", "月", "日", "区间" };
    for (int i = 0; i < 4; ++i) {
        optStatType[i] = new QRadioButton(QString::fromUtf8(captions[i]), fraStatType);
        optStatType[i]->setObjectName(QStringLiteral("optStatType_%1").arg(i));
        group->addButton(optStatType[i], i);
        types->addWidget(optStatType[i], 0, i);
    }
    txtBgnDay = new QLineEdit(fraStatType);
    txtBgnDay->setObjectName(QStringLiteral("txtBgnDay"));
    txtEndDay = new QLineEdit(fraStatType);
    txtEndDay->setObjectName(QStringLiteral("txtEndDay"));
    types->addWidget(txtBgnDay, 1, 0, 1, 2);
    types->addWidget(new QLabel(QStringLiteral("-"), fraStatType), 1, 2, Qt::AlignCenter);
    types->addWidget(txtEndDay, 1, 3);
    left->addWidget(fraStatType);
    auto *buttons = new QHBoxLayout;
    cmdStat = new QPushButton(QStringLiteral("统计(&S)"), this);
    cmdStat->setObjectName(QStringLiteral("cmdStat"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a date box would
    // then press one of them.
    cmdStat->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    buttons->addWidget(cmdStat);
    buttons->addWidget(cmdExit);
    left->addLayout(buttons);
    layout->addLayout(left);
    spdJob = new SpdGrid(this);
    spdJob->setObjectName(QStringLiteral("spdJob"));
    spdJob->setMaxCols(3);
    spdJob->setText(1, 0, QStringLiteral("种数"));
    spdJob->setText(2, 0, QStringLiteral("册数"));
    spdJob->setText(3, 0, QStringLiteral("价格"));
    spdJob->setMaxRows(0);
    spdJob->setLocked(-1, -1, true);
    layout->addWidget(spdJob, 1);
    resize(760, 420);
    // The window deletes itself when closed, so it must live on the heap and its pointer is dead
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    // Mouse presses and keys for the date boxes pass through eventFilter before the boxes see
    // them.
    for (QLineEdit *box : { txtBgnDay, txtEndDay })
        box->installEventFilter(this);
    // The clicked signal comes from the user, not from setChecked, so the default chosen in
    // intLoad does not run optStatType_Click.
    for (QRadioButton *o : optStatType)
        connect(o, &QRadioButton::clicked, this, [this] { optStatType_Click(); });
    connect(calJob, &QCalendarWidget::clicked, this, [this] { calJob_Click(); });
    connect(cmdStat, &QPushButton::clicked, this, [this] { cmdStat_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

int frmStatJob::intLoad()
{
    lblTitle[0]->setText(QStringLiteral("工号:") + LIB_GetEnv(4).toString());
    // Ten characters keep just the date: "2024-03-05 10:20:30" becomes "2024-03-05", which
    // Qt::ISODate can parse.
    const QString today = LIB_GetEnv(1).toString().left(10);
    calJob->setSelectedDate(QDate::fromString(today, Qt::ISODate));
    for (QLineEdit *box : { txtBgnDay, txtEndDay }) {
        box->setText(today);
        box->setReadOnly(true);
        box->setEnabled(false);
        setTarget(box, true);
    }
    optStatType[2]->setChecked(true);
    return 0;
}

void frmStatJob::showEvent(QShowEvent *event)
{
    // A window can be shown more than once. The flag is set before the load, so a failed load is
    // not tried again at the next show.
    if (!m_loaded) {
        m_loaded = true;
        loadJobTypes();
    }
    QDialog::showEvent(event);
}

void frmStatJob::loadJobTypes()
{
    DbResult types;
    if (intSelectJobTypes(m_strJobHead, types) != 0) {
        LIB_ShowError();
        return;
    }
    // Row r of this list is grid row r + 1, with the code in column 0 and the name in column 1;
    // cmdStat_Click relies on that match.
    m_varJobType = types;
    spdJob->setMaxRows(types.rowCount);
    for (int r = 0; r < types.rowCount; ++r)
        spdJob->setText(0, r + 1, types.text(1, r));
}

bool frmStatJob::isTarget(const QLineEdit *box) const
{
    return box->property("calendarTarget").toBool();
}

void frmStatJob::setTarget(QLineEdit *box, bool target)
{
    // The property is the state that isTarget reads; the white or grey background merely shows it.
    box->setProperty("calendarTarget", target);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, target ? QColor(Qt::white) : kGrey);
    p.setColor(QPalette::Text, Qt::black);
    box->setPalette(p);
}

void frmStatJob::optStatType_Click()
{
    // Choosing the range unmarks both boxes, so a calendar click fills neither until the user
    // presses in one. Leaving the range disables the boxes but keeps their dates.
    const bool range = optStatType[kRange]->isChecked();
    for (QLineEdit *box : { txtBgnDay, txtEndDay }) {
        box->setEnabled(range);
        if (range)
            setTarget(box, false);
    }
}

bool frmStatJob::eventFilter(QObject *watched, QEvent *event)
{
    // The pressed box becomes the sole target of the calendar. The event is not swallowed, so the
    // box still handles the press itself.
    if (event->type() == QEvent::MouseButtonPress && (watched == txtBgnDay || watched == txtEndDay)) {
        setTarget(txtBgnDay, watched == txtBgnDay);
        setTarget(txtEndDay, watched == txtEndDay);
    } else if (event->type() == QEvent::KeyPress && (watched == txtBgnDay || watched == txtEndDay)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Printable characters go to LIB_DateKeyPress, and a result of 0 swallows the key.
        // Backspace, arrows and the like skip this test and reach the box.
        if (typed.size() == 1 && typed[0].isPrint()
            && LIB_DateKeyPress(static_cast<QLineEdit *>(watched), typed[0].unicode(), kDateMask) == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmStatJob::calJob_Click()
{
    // Outside the range type a click needs no copying, as cmdStat_Click reads the selected day
    // straight from the calendar.
    if (optStatType[kRange]->isChecked()) {
        const QString date = calJob->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
        for (QLineEdit *box : { txtBgnDay, txtEndDay })
            if (isTarget(box))
                box->setText(date);
    }
    cmdStat->setFocus();
}

void frmStatJob::cmdStat_Click()
{
    const QString d = calJob->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
    JobPeriod period;
    // For a selected 2024-03-05 the prefix is "2024" for the year, "2024-03" for the month and the
    // full date for the day. The range fills begin and end instead.
    if (optStatType[0]->isChecked())
        period.prefix = d.left(4);
    else if (optStatType[1]->isChecked())
        period.prefix = d.left(7);
    else if (optStatType[2]->isChecked())
        period.prefix = d;
    else {
        period.begin = txtBgnDay->text();
        period.end = txtEndDay->text();
    }
    DbResult counts;
    {
        // The inner block ends the wait cursor before an error message can open.
        WaitCursor wait;
        g_intRet = intSelectJobCounts(LIB_GetEnv(4).toString(), period, counts);
    }
    if (g_intRet != 0) {
        LIB_ShowError();
        return;
    }
    // A job type without counts gets no write below, so old figures must be blanked first. A
    // failed query has returned by now and leaves the previous figures standing.
    spdJob->setRedraw(false);
    for (int r = 1; r <= spdJob->maxRows(); ++r)
        for (int c = 1; c <= 3; ++c)
            spdJob->setText(c, r, QString());
    // Rows are matched by code, not by position: a count whose code is in row 2 of m_varJobType
    // lands in grid row 3. Codes outside the list are passed over.
    for (int i = 0; i < counts.rowCount; ++i)
        for (int r = 0; r < m_varJobType.rowCount; ++r)
            if (m_varJobType.text(0, r) == counts.text(0, i))
                for (int c = 1; c <= 3; ++c)
                    spdJob->setText(c, r + 1, counts.text(c, i));
    spdJob->setRedraw(true);
}
