/*
 * Keeps the search choices of a pane between sessions and turns them into the arguments of a title
 * search. subInitOption must run after construction, since the constructor builds empty lists; it
 * loads the code tables, fills the boxes and puts back the saved choices. udtSearchArgs then reads
 * the controls on demand, and the destructor saves them. Choices are stored as list positions,
 * while the search receives codes, so row 0 has the same sense in every list: no restriction.
 */
#include "checkin/frmNewSearch.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>

namespace {

const QString kSection = QStringLiteral("NewSearch");
const QString kYearRange = QStringLiteral("<年度区间>");
const QString kChinese = QStringLiteral("CHI");

// Made without a parent; the grid layout of the pane takes the box over when it is added.
QComboBox *newList(const char *name)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// "<不定>" then the names (column nameCol) of the code list's rows, skipping one code.
void fillList(QComboBox *box, const DbResult &codes, int nameCol, const QString &skipCode = QString())
{
    box->clear();
    box->addItem(kChkAny, kChkAny);
    for (int r = 0; r < codes.rowCount; ++r)
        if (skipCode.isEmpty() || codes.text(0, r) != skipCode)
            box->addItem(codes.text(nameCol, r), codes.text(0, r));
}

// The saved value is a position, so it is checked against the present length of the list: 7 saved
// with 5 entries falls back to 0, and an empty list gets -1. The list must therefore be filled
// first.
void restore(QComboBox *box, const QSettings &s, const char *key)
{
    const int saved = s.value(QString::fromLatin1(key), 0).toInt();
    box->setCurrentIndex(saved >= 0 && saved < box->count() ? saved : (box->count() > 0 ? 0 : -1));
}

// Row 0 and the -1 of an empty list both mean no restriction; other rows carry their code as item
// data.
QString chosenCode(const QComboBox *box)
{
    return box->currentIndex() <= 0 ? kChkAny : box->currentData().toString();
}

} // namespace

frmNewSearch::frmNewSearch(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNewSearch"));
    setWindowTitle(QStringLiteral("查询选项"));
    cmbPubl = newList("cmbPubl");
    cmbYear = newList("cmbYear");
    txtBeginYear = new QLineEdit;
    txtBeginYear->setObjectName(QStringLiteral("txtBeginYear"));
    txtEndYear = new QLineEdit;
    txtEndYear->setObjectName(QStringLiteral("txtEndYear"));
    const char *langNames[3] = { "不定", "中文", "西文" };
    // clicked comes only from the user, not from setChecked, so code that sets a button must call
    // applyLangOption itself.
    for (int i = 0; i < 3; ++i) {
        optLang[i] = new QRadioButton(QString::fromUtf8(langNames[i]));
        optLang[i]->setObjectName(QStringLiteral("optLang%1").arg(i));
        connect(optLang[i], &QRadioButton::clicked, this, [this] { applyLangOption(); });
    }
    cmbLang = newList("cmbLang");
    cmbGetMode = newList("cmbGetMode");
    cmbCarrier = newList("cmbCarrier");
    cmbLocation = newList("cmbLocation");
    chkCheck = new QCheckBox(QStringLiteral("光笔记到直接进行签收"));
    chkCheck->setObjectName(QStringLiteral("chkCheck"));

    auto *grid = new QGridLayout(this);
    const char *labels[] = { "发行商：", "订购年度：", "语种：", "", "获得方式：", "载体类型：", "定位订户：" };
    auto *years = new QHBoxLayout;
    years->addWidget(cmbYear, 2);
    years->addWidget(txtBeginYear, 1);
    years->addWidget(new QLabel(QStringLiteral("—")));
    years->addWidget(txtEndYear, 1);
    auto *langs = new QHBoxLayout;
    for (QRadioButton *o : optLang)
        langs->addWidget(o);
    // Both arrays run in step with the labels: each row has either a layout here or a single
    // widget in fields, and the other entry is null.
    QLayout *rows[] = { nullptr, years, langs, nullptr, nullptr, nullptr, nullptr };
    QWidget *fields[] = { cmbPubl, nullptr, nullptr, cmbLang, cmbGetMode, cmbCarrier, cmbLocation };
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(QString::fromUtf8(labels[i]));
        l->setObjectName(QStringLiteral("lblCaption%1").arg(i));
        grid->addWidget(l, i, 0);
        if (rows[i])
            grid->addLayout(rows[i], i, 1);
        else
            grid->addWidget(fields[i], i, 1);
    }
    grid->addWidget(chkCheck, 7, 0, 1, 2);
    // The year range is recognised by its place as the last entry, so nothing may be added after
    // it.
    connect(cmbYear, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool range = index >= 0 && index == cmbYear->count() - 1;
        txtBeginYear->setEnabled(range);
        txtEndYear->setEnabled(range);
    });
}

// The child widgets still exist in this body, as QWidget deletes them later, so their values can
// be read.
frmNewSearch::~frmNewSearch()
{
    subSaveOption();
}

int frmNewSearch::subInitOption()
{
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return -1;
    }
    fillList(cmbPubl, g_varPublisher, 1);
    restore(cmbPubl, *settings, "Publ");
    DbResult years;
    if (intLoadChkOrderYears(years) != 0) {
        LIB_ShowError();
        return -1;
    }
    cmbYear->clear();
    cmbYear->addItem(kChkAny);
    for (int r = 0; r < years.rowCount; ++r)
        cmbYear->addItem(years.text(0, r));
    cmbYear->addItem(kYearRange);
    restore(cmbYear, *settings, "Year");
    // Set here as well as in the signal handler. Adding the first entry makes it both current and
    // last, which turns the year boxes on, and restoring position 0 changes nothing and so sends
    // no signal to turn them off.
    const bool range = cmbYear->currentIndex() == cmbYear->count() - 1;
    txtBeginYear->setEnabled(range);
    txtEndYear->setEnabled(range);
    txtBeginYear->setText(settings->value(QStringLiteral("BeginYear")).toString());
    txtEndYear->setText(settings->value(QStringLiteral("EndYear")).toString());
    // Chinese has a radio button of its own, so its code is left out of the list that belongs to
    // the third button.
    fillList(cmbLang, g_varLanguage, 1, kChinese);
    const int lang = settings->value(QStringLiteral("Lang1"), 0).toInt();
    optLang[lang >= 0 && lang <= 2 ? lang : 0]->setChecked(true);
    applyLangOption();
    restore(cmbLang, *settings, "Lang2");
    fillList(cmbGetMode, g_varGetMode, 1);
    restore(cmbGetMode, *settings, "GetMode");
    fillList(cmbCarrier, g_varCarrier, 1);
    restore(cmbCarrier, *settings, "Carrier");
    fillList(cmbLocation, g_varLocations, 1);
    restore(cmbLocation, *settings, "Location");
    chkCheck->setChecked(settings->value(QStringLiteral("Check"), 0).toInt() == 1);
    return 0;
}

void frmNewSearch::applyLangOption()
{
    cmbLang->setEnabled(optLang[2]->isChecked());
}

// Reads the controls only and changes nothing, so it can be called for each search.
ChkSearchArgs frmNewSearch::udtSearchArgs(int option, const QString &content) const
{
    ChkSearchArgs a;
    a.PublCode = chosenCode(cmbPubl);
    // The count test keeps an empty list out of the range case, where -1 would equal count - 1.
    // With the range chosen, 2019 and 2021 give "2019-2021"; the two texts are passed as typed.
    a.Year = cmbYear->currentIndex() == cmbYear->count() - 1 && cmbYear->count() > 1
        ? txtBeginYear->text() + u'-' + txtEndYear->text()
        : (cmbYear->currentIndex() <= 0 ? kChkAny : cmbYear->currentText());
    // The second button sends the Chinese code. The third sends the code picked in the list, or
    // "不定2" if none is picked, which keeps it apart from the "不定1" of the first button.
    if (optLang[1]->isChecked())
        a.Lang = kChinese;
    else if (optLang[2]->isChecked())
        a.Lang = cmbLang->currentIndex() <= 0 ? QStringLiteral("不定2") : cmbLang->currentData().toString();
    else
        a.Lang = QStringLiteral("不定1");
    a.GetMode = chosenCode(cmbGetMode);
    a.Carrier = chosenCode(cmbCarrier);
    a.Location = chosenCode(cmbLocation);
    a.Check = chkCheck->isChecked() ? 1 : 0;
    a.Option = option;
    a.Content = content;
    return a;
}

void frmNewSearch::subSaveOption() const
{
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    settings->setValue(QStringLiteral("Publ"), cmbPubl->currentIndex());
    settings->setValue(QStringLiteral("Year"), cmbYear->currentIndex());
    settings->setValue(QStringLiteral("BeginYear"), txtBeginYear->text());
    settings->setValue(QStringLiteral("EndYear"), txtEndYear->text());
    // The buttons exclude one another, so at most one number is written; with none checked the
    // earlier setting stays.
    for (int i = 0; i < 3; ++i)
        if (optLang[i]->isChecked())
            settings->setValue(QStringLiteral("Lang1"), i);
    settings->setValue(QStringLiteral("Lang2"), cmbLang->currentIndex());
    settings->setValue(QStringLiteral("GetMode"), cmbGetMode->currentIndex());
    settings->setValue(QStringLiteral("Carrier"), cmbCarrier->currentIndex());
    settings->setValue(QStringLiteral("Location"), cmbLocation->currentIndex());
    settings->setValue(QStringLiteral("Check"), chkCheck->isChecked() ? 1 : 0);
}
