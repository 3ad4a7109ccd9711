/*
 * Keeps one balloon widget behind replaceable show and close functions. Showing reuses the balloon
 * while the parent stays the same, fills in the number, places it and starts the timer whose
 * timeout closes it. Closing also destroys the widget, which resets the shared QPointer to null,
 * so a later call builds a fresh one.
 */
#include "ordering/frmOrdToolTip.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kShownMs = 5000;

// Whole-number division drops the remainder: 1755 gives 117 pixels, 1255 gives 83.
int px(int twips)
{
    return twips / kTwipsPerPixel;
}

class OrdToolTipWindow : public QWidget
{
public:
    explicit OrdToolTipWindow(QWidget *parent)
        : QWidget(parent, Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("frmOrdToolTip"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QPalette().color(QPalette::ToolTipBase));
        pal.setColor(QPalette::WindowText, QPalette().color(QPalette::ToolTipText));
        setPalette(pal);
        resize(px(1755), px(1035));
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("Image1"));
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
        icon->setGeometry(px(120), px(450), px(240), px(240));
        auto *caption = new QLabel(QStringLiteral("征订号已存在"), this);
        caption->setObjectName(QStringLiteral("Label1"));
        caption->setGeometry(px(450), px(480), px(1125) + 20, px(165) + 4);
        lblAsordNo = new QLabel(this);
        lblAsordNo->setObjectName(QStringLiteral("lblAsordNo"));
        lblAsordNo->setGeometry(px(480), px(720), px(1255), px(165) + 4);
        // Cuts the window to the balloon, so the parent stays visible beside the pointer. The mask
        // is computed once from the size set above and would not follow a later resize.
        setMask(QRegion(polOrdToolTipShape(width(), height()), Qt::OddEvenFill));
        tmMain = new QTimer(this);
        tmMain->setObjectName(QStringLiteral("tmMain"));
        tmMain->setSingleShot(true);
        tmMain->setInterval(kShownMs);
        connect(tmMain, &QTimer::timeout, this, [this] { close(); });
    }

    // Position 0, 0 leaves the balloon where it is. Starting a running timer restarts it, so a
    // second number gets its full five seconds.
    void subShowTip(const QString &number, int x, int y)
    {
        lblAsordNo->setText(number);
        if (x != 0 || y != 0)
            move(x, y);
        tmMain->start();
        raise();
        show();
    }

    QLabel *lblAsordNo = nullptr;
    QTimer *tmMain = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        // One pixel less each way, because a line at x = width() or y = height() would fall
        // outside the widget.
        QPolygon outline = polOrdToolTipShape(width() - 1, height() - 1);
        p.drawPolygon(outline);
    }
};

QPointer<OrdToolTipWindow> &shown()
{
    static QPointer<OrdToolTipWindow> window;
    return window;
}

} // namespace

// For 117 x 69 the body begins at y = 23 and the pointer joins it between x = 23 and x = 46.
QPolygon polOrdToolTipShape(int w, int h)
{
    return QPolygon({ { 0, 0 }, { 2 * w / 5, h / 3 }, { w, h / 3 }, { w, h }, { 0, h }, { 0, h / 3 },
        { w / 5, h / 3 } });
}

OrdToolTipShow &frmOrdToolTip()
{
    static OrdToolTipShow show = [](const QString &text, int left, int top, QWidget *parent) {
        OrdToolTipWindow *w = shown();
        // one shared balloon; a new parent takes a fresh one
        if (w && w->parentWidget() != parent) {
            delete w;
            w = nullptr;
        }
        if (!w) {
            w = new OrdToolTipWindow(parent);
            shown() = w;
        }
        w->subShowTip(text, left, top);
    };
    return show;
}

std::function<void()> &frmOrdToolTipClose()
{
    static std::function<void()> close = [] {
        if (OrdToolTipWindow *w = shown())
            w->close();
    };
    return close;
}

QWidget *frmOrdToolTipWindow()
{
    // A closed balloon lives on, hidden, until its deferred deletion runs, hence the visibility
    // test.
    OrdToolTipWindow *w = shown();
    return w && w->isVisible() ? w : nullptr;
}
