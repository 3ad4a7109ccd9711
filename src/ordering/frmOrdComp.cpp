/*
 * Lets the user choose a kind of comparison and two sides, each a year, a distributor and a
 * catalogue, and starts it through the manager. The boxes depend on each other: the kind resets
 * them all, and a distributor or year refills the catalogue boxes. On OK, cmdOk_Click checks the
 * choices, udtSide turns each side into a condition, and the manager runs the comparison while the
 * window is hidden. The window is modeless and comes back if the manager asks for another round.
 */
#include "ordering/frmOrdComp.h"

#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "ordering/frmOrdManager.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The first entry of each box, meaning no restriction; real entries therefore start at position 1.
const QString kAny = QStringLiteral("<不定>");
// In the order of the radio buttons: the button's index picks the kind.
constexpr int kKinds[4] = { kOrdCompDiff, kOrdCompPrice, kOrdCompDiffAdd, kOrdCompFreq };

void fillList(QComboBox *box, const QStringList &items)
{
    box->clear();
    box->addItem(kAny);
    box->addItems(items);
    // Setting the index from code does not send activated, so filling a box does not run the click
    // handlers.
    box->setCurrentIndex(0);
}

void tell(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::Information, text, QStringLiteral("提示"));
}

} // namespace

frmOrdComp::frmOrdComp(frmOrdManager *manager)
    : QDialog(manager, Qt::Tool)
    , m_manager(manager)
{
    setObjectName(QStringLiteral("frmOrdComp"));
    setWindowTitle(QStringLiteral("订购比较"));
    setModal(false);
    auto *top = new QVBoxLayout(this);
    auto *kind = new QGroupBox(QStringLiteral("比较类型选择"), this);
    auto *kindRows = new QGridLayout(kind);
    const char *const kinds[4]
        = { "订购记录差异比较", "订购-征订 价格差异比较", "订购-征订 记录差异比较", "订购-征订 频率差异比较" };
    for (int i = 0; i < 4; ++i) {
        // The index i is the link between the caption, the object name, the kind in kKinds and the
        // argument of optComp_Click.
        optComp[i] = new QRadioButton(QString::fromUtf8(kinds[i]), kind);
        optComp[i]->setObjectName(QStringLiteral("optComp_%1").arg(i));
        kindRows->addWidget(optComp[i], i / 2, i % 2);
        connect(optComp[i], &QRadioButton::clicked, this, [this, i] { optComp_Click(i); });
    }
    // Checking from code sends no clicked signal, so optComp_Click does not run here; the lists
    // are filled at the end of the constructor instead.
    optComp[0]->setChecked(true);
    top->addWidget(kind);

    auto *sides = new QGroupBox(QStringLiteral("比较项目选择"), this);
    auto *grid = new QGridLayout(sides);
    const char *const captions[6]
        = { "年度(1)：", "发行商(1)：", "订购目录(1)", "年度(2)：", "发行商(2)：", "订购目录(2)" };
    for (int s = 0; s < 2; ++s) {
        // Pointers to the members let one loop create the boxes of a side and store them where the
        // other methods expect them.
        QComboBox **boxes[3] = { &cmbYear[s], &cmbPubl[s], &cmbCata[s] };
        const char *const names[3] = { "cmbYear_%1", "cmbPubl_%1", "cmbCata_%1" };
        for (int k = 0; k < 3; ++k) {
            // Labels are numbered s * 3 + k: side 1 with k = 2 gives label 5, the catalogue
            // caption that optComp_Click rewrites. Its grid column is 4 and the box stands beside
            // it in column 5.
            lblTitle[s * 3 + k] = new QLabel(QString::fromUtf8(captions[s * 3 + k]), sides);
            lblTitle[s * 3 + k]->setObjectName(QStringLiteral("lblTitle_%1").arg(s * 3 + k));
            auto *box = new QComboBox(sides);
            box->setObjectName(QString::fromLatin1(names[k]).arg(s));
            box->setEditable(false);
            box->setMinimumContentsLength(10);
            *boxes[k] = box;
            grid->addWidget(lblTitle[s * 3 + k], s, k * 2);
            grid->addWidget(box, s, k * 2 + 1);
        }
        // Connected to activated, so only a choice by the user refills the catalogues.
        connect(cmbPubl[s], &QComboBox::activated, this, [this, s] { cmbPubl_Click(s); });
        connect(cmbYear[s], &QComboBox::activated, this, [this, s] { cmbYear_Click(s); });
    }
    top->addWidget(sides);

    auto *bottom = new QHBoxLayout;
    auto *match = new QGroupBox(QStringLiteral("匹配选项"), this);
    auto *matchRow = new QHBoxLayout(match);
    const char *const values[2] = { "刊名", "征订号" };
    for (int i = 0; i < 2; ++i) {
        optValue[i] = new QRadioButton(QString::fromUtf8(values[i]), match);
        optValue[i]->setObjectName(QStringLiteral("optValue_%1").arg(i));
        matchRow->addWidget(optValue[i]);
    }
    optValue[1]->setChecked(true);
    bottom->addWidget(match, 1);
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : { cmdOk, cmdCancel }) {
        // Keeps Enter from pressing one of the buttons by itself.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    top->addLayout(bottom);
    top->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Cancel closes the window: its next showing starts afresh
    setAttribute(Qt::WA_DeleteOnClose);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);

    // The catalogue boxes start without entries of their own; they are filled once a distributor
    // is chosen.
    subFillYears();
    subFillPubls();
    subClearCatas();
    cmdOk->setEnabled(true);
}

int frmOrdComp::intChosenKind() const
{
    for (int i = 0; i < 4; ++i)
        if (optComp[i]->isChecked())
            return kKinds[i];
    return kOrdCompDiff;
}

QString frmOrdComp::strPublCodeAt(int side) const
{
    const int pos = cmbPubl[side]->currentIndex();
    // The box is one position ahead of the table because of its first entry: position 3 is row 2.
    // Position 0 and no choice give an empty code.
    return pos >= 1 && pos <= g_varPublisher.rowCount ? g_varPublisher.text(0, pos - 1) : QString();
}

// What is left at the first entry stays empty in the condition.
OrdCompSide frmOrdComp::udtSide(int side) const
{
    OrdCompSide s;
    s.publCode = strPublCodeAt(side);
    // The shown batch loses its dash, so 2024-01 becomes 202401.
    if (cmbCata[side]->currentIndex() > 0)
        s.batch = cmbCata[side]->currentText().remove(u'-');
    // The year counts only when orders are compared with orders; for the other kinds its box is
    // disabled and its value is ignored.
    if (cmbYear[side]->currentIndex() > 0 && intChosenKind() == kOrdCompDiff)
        s.year = cmbYear[side]->currentText();
    return s;
}

void frmOrdComp::subFillYears()
{
    // A failed read returns before any box is touched, so the former entries stay.
    QStringList years;
    if (intLoadOrdCompYears(years) != 0)
        return;
    for (QComboBox *box : cmbYear)
        fillList(box, years);
}

void frmOrdComp::subFillPubls()
{
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return;
    }
    QStringList names;
    // The names keep the row order of g_varPublisher, on which strPublCodeAt depends.
    for (int r = 0; r < g_varPublisher.rowCount; ++r)
        names << g_varPublisher.text(1, r);
    for (QComboBox *box : cmbPubl)
        fillList(box, names);
}

void frmOrdComp::subClearCatas()
{
    for (QComboBox *box : cmbCata)
        fillList(box, {});
}

// Lists the batches of a distributor for one side, subscription catalogues with asord true and
// order catalogues otherwise. A yearPos of 0 means no year limit, and a failed read leaves just
// the first entry, never the batches of another distributor.
void frmOrdComp::subFillCata(const QString &publCode, int side, bool asord, int yearPos)
{
    QStringList batches;
    const QString year = yearPos > 0 ? cmbYear[side]->currentText() : QString();
    if (intLoadOrdCompBatches(publCode, year, asord, batches) != 0)
        batches.clear();
    fillList(cmbCata[side], batches);
}

// A new kind changes what side 2 lists, so every box is filled afresh and earlier choices are
// dropped. Years can be chosen only for index 0, the comparison of orders with orders.
void frmOrdComp::optComp_Click(int index)
{
    for (QComboBox *box : cmbYear)
        box->setEnabled(index == 0);
    lblTitle[2]->setText(QStringLiteral("订购目录(1)"));
    lblTitle[5]->setText(index == 0 ? QStringLiteral("订购目录(2)") : QStringLiteral("征订目录(2)"));
    subFillYears();
    subFillPubls();
    subClearCatas();
}

void frmOrdComp::cmbPubl_Click(int index)
{
    const QString code = strPublCodeAt(index);
    // The side's own order catalogues are read first. For the other kinds the second catalogue box
    // is then overwritten below, so a distributor chosen on side 2 ends with its subscription
    // catalogues there, not its order catalogues.
    if (!code.isEmpty())
        subFillCata(code, index, false, cmbYear[index]->currentIndex());
    if (intChosenKind() != kOrdCompDiff) {
        // side 2 lists the subscription catalogues of the supplier chosen last
        if (code.isEmpty())
            fillList(cmbCata[1], {});
        else
            subFillCata(code, 1, true, 0);
    }
}

void frmOrdComp::cmbYear_Click(int index)
{
    const QString code = strPublCodeAt(index);
    // Without a distributor the year alone lists nothing; it takes effect when cmbPubl_Click reads
    // it.
    if (!code.isEmpty())
        subFillCata(code, index, false, cmbYear[index]->currentIndex());
}

bool frmOrdComp::blnRunKind(int kind, int match)
{
    // The sides are read from the boxes at this moment, so the choices must still be in place;
    // hiding the window does not change them. The result tells cmdOk_Click whether to show the
    // window again.
    return m_manager->blnRunComparison(kind, udtSide(0), udtSide(1), match == 1);
}

bool frmOrdComp::blnDiffComp(int match)
{
    return blnRunKind(kOrdCompDiff, match);
}

bool frmOrdComp::blnPriceComp(int match)
{
    return blnRunKind(kOrdCompPrice, match);
}

bool frmOrdComp::blnDiffCompAdd(int match)
{
    return blnRunKind(kOrdCompDiffAdd, match);
}

bool frmOrdComp::blnFreqComp(int match)
{
    return blnRunKind(kOrdCompFreq, match);
}

void frmOrdComp::cmdOk_Click()
{
    // 1 matches by subscription number, 0 by title.
    const int match = optValue[1]->isChecked() ? 1 : 0;
    const int kind = intChosenKind();
    const OrdCompSide first = udtSide(0), second = udtSide(1);
    // Comparing orders allows open choices as long as the two sides differ. The other kinds need a
    // distributor and a catalogue on side 1 and a catalogue on side 2; the checks run in that
    // order and only the first gap is reported.
    if (kind == kOrdCompDiff) {
        // by what the choices name, so that a catalogue is never set beside itself
        if (blnSameOrdCompSides(first, second)) {
            tell(QStringLiteral("第一项的条件与第二项的条件不能相同！"));
            return;
        }
    } else if (cmbPubl[0]->currentIndex() == 0) {
        tell(QStringLiteral("请选择具体某个发行商！"));
        return;
    } else if (cmbCata[0]->currentIndex() == 0) {
        tell(QStringLiteral("请选择具体某个年度批次！"));
        return;
    } else if (cmbCata[1]->currentIndex() == 0) {
        tell(QStringLiteral("请选择具体某个发行年月！"));
        return;
    }
    // Hidden rather than closed: closing would delete the window, while this method still uses it
    // and may have to show it again with its choices.
    hide();
    bool again = false;
    switch (kind) {
    case kOrdCompPrice:
        again = blnPriceComp(match);
        break;
    case kOrdCompDiffAdd:
        again = blnDiffCompAdd(match);
        break;
    case kOrdCompFreq:
        again = blnFreqComp(match);
        break;
    // The comparison of orders with orders is handled here.
    default:
        again = blnDiffComp(match);
        break;
    }
    if (again)
        show();
}
