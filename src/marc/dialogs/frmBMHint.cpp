/*
 * Shows the description of one MARC field in a floating box that is kept between uses. The
 * worksheet's calls come in through the two functions at the end, which reach the single instance
 * and have subShowHint look the field up and refill the list. Closing by the toolbar, F1 or a
 * successful Help just hides the box, so the last kind and tag survive until it is unloaded.
 */
#include "marc/dialogs/frmBMHint.h"

#include "foundation/WindowHelpers.h"
#include "marc/CataBaseParam.h"
#include "marc/dialogs/FieldHint.h"
#include "marc/dialogs/WindowKeys.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"

#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

QPointer<frmBMHint> frmBMHint::s_instance;

frmBMHint *frmBMHint::instance()
{
    // The QPointer turns null when the box is deleted, so the next call makes a new one and no
    // stale pointer is returned.
    if (!s_instance)
        s_instance = new frmBMHint;
    return s_instance;
}

bool frmBMHint::isLoaded()
{
    return !s_instance.isNull();
}

void frmBMHint::unload()
{
    LIB_UnloadForm(s_instance);
}

frmBMHint::frmBMHint()
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmBMHint"));
    setWindowTitle(QStringLiteral("编目提示框"));

    lblFieldName = new QLabel(this);
    lblFieldName->setObjectName(QStringLiteral("lblFieldName"));
    // A label doesn't paint its Window colour by itself; without this the highlight colours set
    // below would show only in the text.
    lblFieldName->setAutoFillBackground(true);
    QPalette selection = lblFieldName->palette();
    selection.setColor(QPalette::Window, selection.color(QPalette::Highlight));
    selection.setColor(QPalette::WindowText, selection.color(QPalette::HighlightedText));
    lblFieldName->setPalette(selection);
    lblFieldName->setFixedHeight(twipsToPixels(285));
    lblFieldName->setMinimumWidth(twipsToPixels(3945) - twipsToPixels(570));

    tbStandard = new QToolBar(this);
    tbStandard->setObjectName(QStringLiteral("tbStandard"));
    tbStandard->setMovable(false);
    tbStandard->setIconSize(QSize(16, 16));
    tbStandard->setFixedHeight(twipsToPixels(330));
    actHelp
        = tbStandard->addAction(style()->standardIcon(QStyle::SP_MessageBoxQuestion), QStringLiteral("帮助"));
    actHelp->setObjectName(QStringLiteral("Help"));
    actClose = tbStandard->addAction(
        style()->standardIcon(QStyle::SP_TitleBarCloseButton), QStringLiteral("关闭"));
    actClose->setObjectName(QStringLiteral("Close"));
    connect(actHelp, &QAction::triggered, this, &frmBMHint::subOpenFieldHelp);
    connect(actClose, &QAction::triggered, this, &QWidget::hide);

    lsvFieldInfo = new QTreeWidget(this);
    lsvFieldInfo->setObjectName(QStringLiteral("lsvFieldInfo"));
    lsvFieldInfo->setColumnCount(4);
    lsvFieldInfo->setHeaderLabels(
        { QString(), QStringLiteral("字段名"), QStringLiteral("必备"), QStringLiteral("重复") });
    lsvFieldInfo->setRootIsDecorated(false);
    lsvFieldInfo->setItemsExpandable(false);
    lsvFieldInfo->setUniformRowHeights(true);
    // Otherwise the last column would grow to fill the list and ignore its width from the table
    // below.
    lsvFieldInfo->header()->setStretchLastSection(false);
    QFont listFont = lsvFieldInfo->font();
    // Tried in order: the Chinese and the English name of the same font, then the fallback family
    // for systems without it.
    listFont.setFamilies({ QStringLiteral("宋体"), QStringLiteral("SimSun"), LIB_CjkFontFamily() });
    listFont.setPointSize(12);
    lsvFieldInfo->setFont(listFont);
    const int widths[4] = { 500, 2620, 680, 680 };
    for (int c = 0; c < 4; ++c)
        lsvFieldInfo->setColumnWidth(c, twipsToPixels(widths[c]));

    auto *band = new QHBoxLayout;
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);
    band->addWidget(lblFieldName, 1, Qt::AlignTop);
    band->addWidget(tbStandard, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(band);
    layout->addWidget(lsvFieldInfo);
    resize(twipsToPixels(4515), twipsToPixels(6645));

    // The filter is a child of this window and is deleted with it, so the captured pointer stays
    // valid while keys arrive.
    m_keys = new WindowKeys(this, [this](QKeyEvent *event) { return keyDown(event); });
    LIB_CenterForm(this, 0);
}

bool frmBMHint::keyDown(QKeyEvent *event)
{
    // False lets the other keys go on to the focused control, so the list can still be scrolled by
    // keyboard.
    if (event->key() != Qt::Key_F1)
        return false;
    hide();
    return true;
}

void frmBMHint::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
}

void frmBMHint::subShowHint(int iMarcType, const QString &strField)
{
    // Stored before the lookup, because Help uses the tag even when no description is found.
    m_intMarcType = iMarcType;
    m_strField = strField;
    const int found = intFindFieldInfo(iMarcType, strField);
    // Leaving before clear() keeps the previous field on view.
    if (found < 0)
        return;
    const FieldInfo &field = g_udtFieldInfo[iMarcType][found];
    lsvFieldInfo->clear();
    lblFieldName->setText(field.Name);
    // Passing the list as parent appends the item and gives the list its ownership; clear()
    // deletes it at the next refill.
    for (const QStringList &row : FieldHintRows(field, strField))
        new QTreeWidgetItem(lsvFieldInfo, row);
}

void frmBMHint::subOpenFieldHelp()
{
    const QUrl url = FieldHelpUrl(m_intMarcType, m_strField);
    // openUrl() reports only whether the desktop took the request. On failure the message shows
    // the address, and the return keeps the box open.
    if (!QDesktopServices::openUrl(url)) {
        platform::showMessageBox(platform::MsgIcon::Warning,
            QStringLiteral("无法启动浏览器打开字段说明：\n") + url.toString(), windowTitle());
        return;
    }
    hide();
}

void LIB_ToggleFieldHint(int kind, const QString &tag)
{
    frmBMHint *box = frmBMHint::instance();
    // A box that is hidden but still loaded takes the other path and is refilled for the current
    // field.
    if (box->isVisible()) {
        box->hide();
        return;
    }
    box->show();
    box->subShowHint(kind, tag);
}

void LIB_FollowFieldHint(int kind, const QString &tag)
{
    // isLoaded() has to come first, since instance() would create the box just to find it hidden.
    if (frmBMHint::isLoaded() && frmBMHint::instance()->isVisible())
        frmBMHint::instance()->subShowHint(kind, tag);
}
