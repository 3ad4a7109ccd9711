/*
 * Builds the four filter lists, fills them and turns their choices into a StatChoice for the
 * queries. LIB_StatOptionFrame has to run first, since the fill and read methods use the combo
 * pointers without a null test. In the document type and language lists the position is the
 * meaning: 0 is no restriction, 1 and 2 are fixed entries, and from 3 on the entry belongs to the
 * code at position minus 3. Each fill blocks the list's signals, so a window has to refresh itself
 * afterwards.
 */
#include "statistics/StatFilterBoxes.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "statistics/StatFilters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

bool LIB_FillStatYears(QComboBox *list)
{
    g_strSQL = LIB_StatYearListSql();
    DbResult years;
    g_intRet = LIB_DB_Select(g_strSQL, years);
    if (g_intRet != 0)
        return false;
    // Blocked only after the select has succeeded; clear(), the first addItem() and
    // setCurrentIndex() would otherwise each announce a change of choice.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int r = 0; r < years.rowCount; ++r)
        list->addItem(years.text(0, r));
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    return true;
}

bool StatFilterBoxes::subFillYearList()
{
    const bool ok = LIB_FillStatYears(cmbYear);
    // a failed year list is silent: the window opens with what it has
    if (!ok)
        LIB_ClearErrState();
    return ok;
}

bool StatFilterBoxes::subFillPublList()
{
    // "-1" is the selector that really reloads; another one would return 0 and leave the old rows
    // to be shown.
    g_intRet = intLoadPublList(QStringLiteral("-1"));
    if (g_intRet != 0) {
        LIB_ShowError();
        return false;
    }
    const QSignalBlocker quiet(cmbPubl);
    cmbPubl->clear();
    cmbPubl->addItem(kStatAny);
    // The name from column 1 is shown and the code from column 0 travels as item data, so two
    // distributors of one name stay distinct.
    for (int r = 0; r < g_varStatPubl.rowCount; ++r)
        cmbPubl->addItem(g_varStatPubl.text(1, r), g_varStatPubl.text(0, r));
    cmbPubl->setCurrentIndex(0);
    return true;
}

void StatFilterBoxes::subFillDocLangList()
{
    QStringList names;
    // Fills the codes and the names in the same order. The names must follow exactly three fixed
    // entries: entry 4 then belongs to m_colDocType.at(1). The second call empties names before it
    // fills it again.
    LIB_StatExtraDocTypes(m_colDocType, names);
    {
        const QSignalBlocker quiet(cmbDocType);
        cmbDocType->clear();
        cmbDocType->addItems({ kStatAny, kStatDocChinese, kStatDocOther });
        cmbDocType->addItems(names);
        cmbDocType->setCurrentIndex(0);
    }
    LIB_StatExtraLanguages(m_colLang, names);
    const QSignalBlocker quiet(cmbLanguage);
    cmbLanguage->clear();
    cmbLanguage->addItems({ kStatAny, kStatLangChinese, kStatLangWestern });
    cmbLanguage->addItems(names);
    cmbLanguage->setCurrentIndex(0);
}

QString StatFilterBoxes::year() const
{
    return cmbYear->currentText();
}

QString StatFilterBoxes::publCode() const
{
    // Covers both 0, the unrestricted entry, and -1, an empty list.
    if (cmbPubl->currentIndex() <= 0)
        return {};
    return cmbPubl->currentData().toString();
}

int StatFilterBoxes::docTypeEntry() const
{
    return cmbDocType->currentIndex();
}

int StatFilterBoxes::langEntry() const
{
    return cmbLanguage->currentIndex();
}

StatChoice LIB_StatChoiceOf(const StatFilterBoxes &boxes)
{
    // The code lists are taken as values along with the positions, so refilling the boxes later
    // does not change a choice already made.
    StatChoice c;
    c.year = boxes.year();
    c.publCode = boxes.publCode();
    c.docTypeEntry = boxes.docTypeEntry();
    c.docTypeCodes = boxes.m_colDocType;
    c.langEntry = boxes.langEntry();
    c.langCodes = boxes.m_colLang;
    return c;
}

QGroupBox *LIB_StatOptionFrame(QWidget *parent, StatFilterBoxes &boxes, QGridLayout *&layout)
{
    auto *frame = new QGroupBox(QStringLiteral("选项"), parent);
    frame->setObjectName(QStringLiteral("fraOption"));
    // Must be set before the lambda below, which captures the pointer's value at that moment.
    layout = new QGridLayout(frame);
    // A label goes into col and its box into col + 1, so the four lists fill columns 0 to 3 of
    // rows 0 and 1.
    auto combo = [frame, layout](const char *name, const char *caption, int row, int col) {
        auto *c = new QComboBox(frame);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumContentsLength(10);
        // The width follows the minimum of ten characters and not the longest entry, so a long
        // name does not widen the window.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        layout->addWidget(new QLabel(QString::fromUtf8(caption), frame), row, col);
        layout->addWidget(c, row, col + 1);
        return c;
    };
    boxes.cmbYear = combo("cmbYear", "订购年度：", 0, 0);
    boxes.cmbPubl = combo("cmbPubl", "发行商：", 0, 2);
    boxes.cmbDocType = combo("cmbDocType", "文献类型：", 1, 0);
    boxes.cmbLanguage = combo("cmbLanguage", "语种：", 1, 2);
    return frame;
}

QGroupBox *LIB_StatRemarkFrame(QWidget *parent, const QString &text, QLabel *&lblRemark)
{
    auto *frame = new QGroupBox(QStringLiteral("说明"), parent);
    frame->setObjectName(QStringLiteral("fraRemark"));
    auto *l = new QVBoxLayout(frame);
    lblRemark = new QLabel(text, frame);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    lblRemark->setWordWrap(true);
    l->addWidget(lblRemark);
    return frame;
}

QPushButton *LIB_StatButton(QWidget *parent, QBoxLayout *column, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog a push button is auto-default unless this is switched off.
    b->setAutoDefault(false);
    column->addWidget(b);
    return b;
}
