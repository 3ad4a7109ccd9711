/*
 * Searches the rows of open documents for a typed text, one match per click. Three fields carry
 * the search between clicks: m_lastText tells a repeated text from a new one, m_found tells
 * whether to continue after a match, and m_walk is the document where the walk over all lists
 * stands. cmdFind_Click moves them on, and subNotFound clears the first two so that the next click
 * starts over. The matching itself is left to each document's FindText.
 */
#include "ordering/frmOrdFindText.h"

#include "foundation/DataForm.h"
#include "ordering/frmOrdManager.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void tell(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::Information, text, QStringLiteral("提示"));
}

// The parent matters: radio buttons exclude each other within one parent, so the direction pair
// and the scope pair need separate group boxes.
QRadioButton *option(QWidget *parent, const char *text, const QString &name)
{
    auto *b = new QRadioButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmOrdFindText::frmOrdFindText(frmOrdManager *manager)
    : QDialog(manager, Qt::Tool)
    , m_manager(manager)
{
    setObjectName(QStringLiteral("frmOrdFindText"));
    setWindowTitle(QStringLiteral("查找文本"));
    setModal(false);
    auto *top = new QGridLayout(this);
    lblCaption = new QLabel(QStringLiteral("查找内容(&F):"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    // Enter in the box adds no entry; the list grows through subAddFindHistory, which keeps its
    // entries distinct.
    cmbValue->setInsertPolicy(QComboBox::NoInsert);
    cmbValue->setMinimumContentsLength(20);
    lblCaption->setBuddy(cmbValue);
    top->addWidget(lblCaption, 0, 0);
    top->addWidget(cmbValue, 0, 1, 1, 2);

    auto *way = new QGroupBox(QStringLiteral("方向"), this);
    auto *wayRows = new QVBoxLayout(way);
    optWay[0] = option(way, "向前", QStringLiteral("optWay_0"));
    optWay[1] = option(way, "向后", QStringLiteral("optWay_1"));
    optWay[1]->setChecked(true);
    auto *search = new QGroupBox(QStringLiteral("查找"), this);
    auto *searchRows = new QVBoxLayout(search);
    optSearch[0] = option(search, "当前列表(&C)", QStringLiteral("optSearch_0"));
    optSearch[1] = option(search, "所有列表(&A)", QStringLiteral("optSearch_1"));
    optSearch[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        wayRows->addWidget(optWay[i]);
        searchRows->addWidget(optSearch[i]);
    }
    top->addWidget(way, 1, 0);
    top->addWidget(search, 1, 1);
    chkWhole = new QCheckBox(QStringLiteral("全字匹配(&O)"), this);
    chkWhole->setObjectName(QStringLiteral("chkWhole"));
    chkCase = new QCheckBox(QStringLiteral("区分大小写(&S)"), this);
    chkCase->setObjectName(QStringLiteral("chkCase"));
    top->addWidget(chkWhole, 2, 0);
    top->addWidget(chkCase, 2, 1);
    auto *buttons = new QVBoxLayout;
    cmdFind = new QPushButton(QStringLiteral("查找下一个(&N)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : { cmdFind, cmdCancel }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    top->addLayout(buttons, 1, 2, 2, 1);
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmbValue, &QComboBox::editTextChanged, this, [this] { subEnableFind(); });
    connect(cmbValue, &QComboBox::activated, this, [this] { subEnableFind(); });
    // clicked also fires on the button already chosen, so a click there sends the walk back to the
    // first document.
    connect(optSearch[1], &QRadioButton::clicked, this, [this] { m_walk = 1; });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::hide);
    subEnableFind();
}

void frmOrdFindText::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    cmbValue->setFocus();
}

// Blank text cannot be searched. cmdFind_Click tests this again because it is public and can be
// called without the button.
void frmOrdFindText::subEnableFind()
{
    cmdFind->setEnabled(!cmbValue->currentText().trimmed().isEmpty());
}

void frmOrdFindText::subAddFindHistory(const QString &text)
{
    for (int i = 0; i < cmbValue->count(); ++i)
        if (cmbValue->itemText(i) == text)
            return;
    cmbValue->addItem(text);
}

// m_found selects the message, so it is read before it is cleared: after earlier matches the area
// counts as searched, otherwise the text was not found. The emptied m_lastText cannot equal a
// typed text, which makes the next click a new search.
void frmOrdFindText::subNotFound()
{
    tell(m_found ? QStringLiteral("已搜索指定区域！") : QStringLiteral("未找到搜索文本！"));
    m_lastText.clear();
    m_found = false;
}

void frmOrdFindText::cmdFind_Click()
{
    const QString text = cmbValue->currentText().trimmed();
    if (text.isEmpty())
        return;
    const int way = optWay[0]->isChecked() ? 0 : 1;
    // a new text starts over, and is searched from the start
    if (text != m_lastText) {
        subAddFindHistory(text);
        cmbValue->setEditText(text);
        m_walk = 1;
        m_found = false;
    }
    // Codes for FindText: 0 continues after the last match, while a fresh start is 1 for way 1 and
    // 3 for way 0.
    const int fresh = way == 1 ? 1 : 3;
    const int seek = m_found ? 0 : fresh;
    const bool whole = chkWhole->isChecked(), matchCase = chkCase->isChecked();
    if (optSearch[0]->isChecked()) {
        const DataFormInfo rec = m_manager->ActiveFormInfo();
        if (!rec.InUse || !rec.DocForm) {
            tell(QStringLiteral("当前无有效窗体可以查找！"));
            return;
        }
        if (rec.DocForm->FindText(text, seek, way, whole, matchCase)) {
            m_lastText = text;
            m_found = true;
        } else
            subNotFound();
        return;
    }
    // Example with three documents and way 1: the first click tries document 1 with code 1, then
    // document 2, where a match sets m_walk to 2. The next click tries document 2 with code 0 and
    // document 3 with code 1. If neither matches, the run ends and the walk returns to 1. Slots
    // not in use are skipped.
    for (int i = m_walk; i <= m_manager->FormCount(); ++i) {
        const DataFormInfo rec = m_manager->FormInfo(i);
        if (!rec.InUse || !rec.DocForm)
            continue;
        // the document of the last match continues after it, every later one from its start
        if (rec.DocForm->FindText(text, i == m_walk ? seek : fresh, way, whole, matchCase)) {
            m_lastText = text;
            m_found = true;
            m_walk = i;
            m_manager->subShowDataForm(rec.Key, rec.Caption, rec.DocForm->FormType(), QString(), rec.ShowFlag, false);
            return;
        }
    }
    subNotFound();
    m_walk = 1;
}
