/*
 * Turns four choices, distributor, year, search option and text, into one call of the onSearch
 * callback. InitOrdSearchTB() fills the lists for the kind of search in m_iType, so it has to run
 * after that is set and before a search can go out. The button and the text box's accepted signal
 * both end in subSearch(), which checks the input and leaves the searching itself to the callback.
 */
#include "catalog/frmOrdFind.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/Pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {
// Entry 0 of the distributor and year lists, meaning no restriction. The year's text reaches
// onSearch as it stands, so the receiver has to recognise this value.
const QString kAny = QStringLiteral("<不定>");
}

frmOrdFind::frmOrdFind(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrdFind"));
    setWindowTitle(QStringLiteral("查询选项"));
    const char *captions[4] = { "发行商", "订购年度", "查询选项", "查询内容" };
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        lblCaption[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lblCaption[i]->setObjectName(QStringLiteral("lblCaption_%1").arg(i));
        grid->addWidget(lblCaption[i], i, 0);
    }
    cmbPubl = new QComboBox(this);
    cmbPubl->setObjectName(QStringLiteral("cmbPubl"));
    cmbYear = new QComboBox(this);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbNo = new QComboBox(this);
    cmbNo->setObjectName(QStringLiteral("cmbNo"));
    txtSearch = new OneCellBox(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    imgSearch = new QToolButton(this);
    imgSearch->setObjectName(QStringLiteral("imgSearch"));
    imgSearch->setIcon(Pictures::icon(QStringLiteral("Search")));
    imgSearch->setToolTip(QStringLiteral("点击检索"));
    grid->addWidget(cmbPubl, 0, 1, 1, 2);
    grid->addWidget(cmbYear, 1, 1, 1, 2);
    grid->addWidget(cmbNo, 2, 1, 1, 2);
    grid->addWidget(txtSearch, 3, 1);
    grid->addWidget(imgSearch, 3, 2);
    const char *ranges[2] = { "征订明细", "订购明细" };
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        chkRange[i] = new QCheckBox(QString::fromUtf8(ranges[i]), this);
        chkRange[i]->setObjectName(QStringLiteral("chkRange_%1").arg(i));
        chkRange[i]->setChecked(true);
        // The ranges are for information: both boxes stay ticked and the user cannot change them.
        chkRange[i]->setEnabled(false);
        row->addWidget(chkRange[i]);
    }
    row->addStretch();
    grid->addLayout(row, 4, 0, 1, 3);
    connect(imgSearch, &QToolButton::clicked, this, [this] { subSearch(); });
    connect(txtSearch, &OneCellBox::accepted, this, [this] { subSearch(); });
}

int frmOrdFind::InitOrdSearchTB()
{
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return -1;
    }
    cmbPubl->clear();
    // m_publCodes has no entry for the wildcard, so it runs one behind the list: list entry 3
    // belongs to m_publCodes[2].
    m_publCodes.clear();
    cmbPubl->addItem(kAny);
    for (int r = 0; r < g_varPublisher.rowCount; ++r) {
        cmbPubl->addItem(g_varPublisher.text(1, r));
        m_publCodes << g_varPublisher.text(0, r);
    }
    cmbPubl->setCurrentIndex(0);
    const bool catalogues = m_iType != 0;
    chkRange[0]->setVisible(true);
    chkRange[1]->setVisible(!catalogues);
    lblCaption[1]->setText(catalogues ? QStringLiteral("征订年度") : QStringLiteral("订购年度"));
    // Years are the first four characters of the stored text, once each and newest first, so
    // 202405 and 202411 give a single 2024.
    g_strSQL = catalogues
        ? QStringLiteral("select distinct substr(peri_asord_cata.publ_year_month,1,4) from "
                         "peri_asord_cata order by substr(peri_asord_cata.publ_year_month,1,4) desc")
        : QStringLiteral("select distinct substr(m_peri_ord_lst.peri_ord_year,1,4) from "
                         "m_peri_ord_lst order by substr(m_peri_ord_lst.peri_ord_year,1,4) desc");
    DbResult years;
    if (LIB_DB_Select(g_strSQL, years) != 0) {
        LIB_ShowError();
        return -1;
    }
    cmbYear->clear();
    cmbYear->addItem(kAny);
    for (int r = 0; r < years.rowCount; ++r)
        cmbYear->addItem(years.text(0, r));
    cmbYear->setCurrentIndex(0);
    cmbNo->clear();
    // Entries keep the order of g_udtChkSearchPath, because subSearch() passes on the bare list
    // index; at most 11 are offered.
    for (int i = 0; i < g_intChkSearchPathCnt && i < 11; ++i)
        cmbNo->addItem(g_udtChkSearchPath[i].Caption);
    cmbNo->setCurrentIndex(cmbNo->count() > 0 ? 0 : -1);
    LIB_InitFlexGrid(txtSearch);
    return 0;
}

// With no distributor chosen, a catalogue search gets the wildcard text and an order search the
// word None, so the callback must tell both apart from real codes.
QString frmOrdFind::strPublArgument() const
{
    const int p = cmbPubl->currentIndex();
    if (p >= 1 && p <= m_publCodes.size())
        return m_publCodes[p - 1];
    return m_iType != 0 ? kAny : QStringLiteral("None");
}

void frmOrdFind::subSearch()
{
    const QString text = txtSearch->textMatrix(1, 1).trimmed();
    if (const QString refusal = LIB_SearchTextRefusal(lblCaption[3]->text(), text); !refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return;
    }
    // Testing for <= 0 covers the wildcard at 0 and the -1 of an empty list. One of distributor,
    // year or text is enough to search; the search option alone restricts nothing, so the focus
    // goes back to the text box.
    if (cmbPubl->currentIndex() <= 0 && cmbYear->currentIndex() <= 0 && text.isEmpty()) {
        txtSearch->setFocus();
        return;
    }
    // lists that never filled give no search
    if (cmbPubl->count() == 0 || cmbYear->count() == 0)
        return;
    if (onSearch)
        onSearch(strPublArgument(), cmbYear->currentText(), cmbNo->currentIndex(), text);
}
