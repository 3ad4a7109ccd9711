#include "platform/PrintEngine.h"
#include "platform/PrintPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// a document of the given pages, each with its number in large type
void fillDocument(PrintEngine &engine, int pages)
{
    engine.killDoc();
    engine.startDoc();
    QFont big(QStringLiteral("Sans"));
    big.setPointSize(48);
    engine.setFont(big);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            engine.newPage();
        engine.paragraph(QStringLiteral("第%1页").arg(p));
    }
    engine.endDoc();
}

// a preview of 600 by 800 on screen, its document read and its view painted
struct PreviewWindow
{
    explicit PreviewWindow(int pages)
    {
        fillDocument(engine, pages);
        preview.resize(600, 800);
        preview.show();
        exposed = QTest::qWaitForWindowExposed(&preview);
        preview.updatePreview();
        paint();
    }
    void paint() { preview.repaint(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&preview, key, modifiers);
        paint();
    }

    PrintEngine engine;
    PrintPreview preview { engine };
    bool exposed = false;
};

QImage pageAsEngineDrawsIt(const PrintEngine &engine, int index, QSize size, double pixelsPerTwip)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    engine.paintPage(painter, index, pixelsPerTwip);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(PrintPreview, OpensOnTheFirstPageAndDrawsItAlone)
{
    PreviewWindow w(500);
    ASSERT_TRUE(w.exposed);
    EXPECT_EQ(w.preview.pageCount(), 500);
    EXPECT_EQ(w.preview.currentPage(), 1);
    EXPECT_EQ(w.preview.zoomMode(), PrintPreview::ZoomMode::FitInView);
    EXPECT_EQ(w.preview.visiblePages(), std::make_pair(0, 0));
    EXPECT_EQ(w.preview.pagesDrawn(), 1);
    EXPECT_EQ(w.preview.pagesKept(), 1);
    // the whole page in the view
    const QRect page = w.preview.pageRect(0);
    EXPECT_TRUE(w.preview.viewport()->rect().contains(page)) << page.x() << "," << page.y();
    // painting again draws nothing new
    w.paint();
    EXPECT_EQ(w.preview.pagesDrawn(), 1);
}

TEST(PrintPreview, ShowsThePageTheEngineDraws)
{
    PreviewWindow w(3);
    w.preview.setCurrentPage(2);
    w.paint();
    const QRect rect = w.preview.pageRect(1);
    ASSERT_TRUE(w.preview.viewport()->rect().contains(rect));
    const QImage shown = w.preview.viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    const double perTwip = w.preview.zoomFactor() * w.preview.viewport()->logicalDpiX() / 1440.0;
    const QImage expected = pageAsEngineDrawsIt(w.engine, 1, rect.size(), perTwip);
    EXPECT_TRUE(shown == expected);
    // and not another page
    EXPECT_FALSE(shown == pageAsEngineDrawsIt(w.engine, 0, rect.size(), perTwip));
}

TEST(PrintPreview, PagingDrawsEachPageShownAndKeepsOnlyThoseNearTheView)
{
    PreviewWindow w(500);
    struct Step
    {
        Qt::Key key;
        int page;
        int drawn; // in all, after the step
    };
    const Step steps[] = {
        { Qt::Key_End, 500, 2 },
        { Qt::Key_PageUp, 499, 3 },
        { Qt::Key_PageDown, 500, 3 }, // still held
        { Qt::Key_PageDown, 500, 3 }, // no page after the last
        { Qt::Key_Home, 1, 4 }, // let go on the way to the last page
        { Qt::Key_PageUp, 1, 4 },
        { Qt::Key_PageDown, 2, 5 },
    };
    for (const Step &s : steps) {
        w.key(s.key);
        EXPECT_EQ(w.preview.currentPage(), s.page) << s.key;
        EXPECT_EQ(w.preview.pagesDrawn(), s.drawn) << s.key;
        EXPECT_LE(w.preview.pagesKept(), 3) << s.key;
    }
    // through every page: each drawn once, never more than three held
    w.key(Qt::Key_Home);
    const int before = w.preview.pagesDrawn();
    for (int p = 2; p <= 500; ++p) {
        w.key(Qt::Key_PageDown);
        ASSERT_EQ(w.preview.currentPage(), p);
        ASSERT_LE(w.preview.pagesKept(), 3) << p;
    }
    EXPECT_EQ(w.preview.pagesDrawn() - before, 498); // page 2 was held
}

TEST(PrintPreview, ScrollingMakesThePageAtTheMiddleCurrent)
{
    PreviewWindow w(50);
    const int stride = w.preview.pageRect(1).top() - w.preview.pageRect(0).top();
    ASSERT_GT(stride, 0);
    QScrollBar *bar = w.preview.verticalScrollBar();
    bar->setValue(10 * stride);
    w.paint();
    EXPECT_EQ(w.preview.currentPage(), 11);
    // halfway between two pages the view shows both
    bar->setValue(10 * stride + stride / 2);
    w.paint();
    EXPECT_EQ(w.preview.visiblePages(), std::make_pair(10, 11));
    EXPECT_EQ(w.preview.currentPage(), 12);
    // to the end: the last page
    bar->setValue(bar->maximum());
    w.paint();
    EXPECT_EQ(w.preview.currentPage(), 50);
    EXPECT_EQ(w.preview.visiblePages().second, 49);
}

TEST(PrintPreview, ZoomsAndFits)
{
    PreviewWindow w(200);
    const double fitted = w.preview.zoomFactor();
    const int shownAtFit = w.preview.pageRect(0).height();

    // a fifth of the fitted size shows several pages: those alone are drawn
    w.preview.setZoomFactor(fitted / 5);
    w.paint();
    EXPECT_EQ(w.preview.zoomMode(), PrintPreview::ZoomMode::Custom);
    const auto [first, last] = w.preview.visiblePages();
    EXPECT_EQ(first, 0);
    EXPECT_GE(last, 3);
    EXPECT_LT(last, 10);
    EXPECT_EQ(w.preview.pagesDrawn(), 1 + (last - first + 1));
    EXPECT_NEAR(w.preview.pageRect(0).height(), shownAtFit / 5.0, 2);

    // Ctrl with + and - and the wheel
    const double small = w.preview.zoomFactor();
    w.key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(w.preview.zoomFactor(), small * 1.25, 1e-9);
    w.key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(w.preview.zoomFactor(), small, 1e-9);
    const QPoint at = w.preview.viewport()->rect().center();
    QWheelEvent wheel(at, w.preview.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.preview.viewport(), &wheel);
    EXPECT_NEAR(w.preview.zoomFactor(), small * 1.25 * 1.25, 1e-9);

    // fitted to the width: the page as wide as the view less its margins
    w.preview.fitToWidth();
    w.paint();
    EXPECT_EQ(w.preview.zoomMode(), PrintPreview::ZoomMode::FitToWidth);
    EXPECT_GT(w.preview.zoomFactor(), fitted);
    EXPECT_NEAR(w.preview.pageRect(0).width(), w.preview.viewport()->width() - 24, 2);
    // and back into the view, on the page it was on
    w.preview.setCurrentPage(7);
    w.preview.fitInView();
    w.paint();
    EXPECT_NEAR(w.preview.zoomFactor(), fitted, 1e-9);
    EXPECT_EQ(w.preview.currentPage(), 7);
    EXPECT_EQ(w.preview.visiblePages(), std::make_pair(6, 6));
    // the window made larger: the page too
    w.preview.resize(800, 1000);
    w.paint();
    EXPECT_GT(w.preview.zoomFactor(), fitted);
    EXPECT_EQ(w.preview.currentPage(), 7);
}

TEST(PrintPreview, ReadsANewDocumentOnlyWhenUpdated)
{
    PreviewWindow w(20);
    w.preview.setCurrentPage(15);
    w.paint();
    const int drawn = w.preview.pagesDrawn();

    // a shorter document: the preview keeps what it had until it is updated
    fillDocument(w.engine, 4);
    w.paint();
    EXPECT_EQ(w.preview.pageCount(), 20);
    EXPECT_EQ(w.preview.pagesDrawn(), drawn);
    w.preview.updatePreview();
    EXPECT_EQ(w.preview.pagesKept(), 0);
    w.paint();
    EXPECT_EQ(w.preview.pageCount(), 4);
    EXPECT_EQ(w.preview.currentPage(), 4);
    EXPECT_EQ(w.preview.pagesDrawn(), drawn + 1);

    // no document: nothing to show or to go to
    w.engine.killDoc();
    w.preview.updatePreview();
    w.paint();
    EXPECT_EQ(w.preview.pageCount(), 0);
    EXPECT_EQ(w.preview.currentPage(), 0);
    w.key(Qt::Key_End);
    EXPECT_EQ(w.preview.currentPage(), 0);
    EXPECT_EQ(w.preview.visiblePages(), std::make_pair(0, -1));
    EXPECT_EQ(w.preview.pagesDrawn(), drawn + 1);
}

namespace {

QToolButton *barButton(const PrintPreview &preview, const QString &tip)
{
    for (QToolButton *b : preview.navigationBar()->findChildren<QToolButton *>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}

} // namespace

TEST(PrintPreview, NavigationBarTurnsPagesZoomsAndAsksToPrint)
{
    PreviewWindow w(30);
    EXPECT_EQ(w.preview.navigationBar(), nullptr);
    const QRect without = w.preview.viewport()->geometry();
    w.preview.setNavigationBar(true);
    QWidget *bar = w.preview.navigationBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // the pages start below the bar
    EXPECT_EQ(w.preview.viewport()->geometry().top(), without.top() + PrintPreview::kBarHeight);
    w.paint();

    struct Click
    {
        const char *tip;
        int page;
    };
    for (const Click &c : { Click { "末页", 30 }, Click { "上一页", 29 }, Click { "首页", 1 },
             Click { "下一页", 2 } }) {
        QToolButton *b = barButton(w.preview, QString::fromUtf8(c.tip));
        ASSERT_NE(b, nullptr) << c.tip;
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(w.preview.currentPage(), c.page) << c.tip;
    }
    // the page box shows the page and takes one typed in
    QSpinBox *box = bar->findChild<QSpinBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 2);
    EXPECT_EQ(box->maximum(), 30);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("17"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w.preview.currentPage(), 17);
    w.key(Qt::Key_End);
    EXPECT_EQ(box->value(), 30);

    const double zoom = w.preview.zoomFactor();
    QTest::mouseClick(barButton(w.preview, QStringLiteral("放大")), Qt::LeftButton);
    EXPECT_NEAR(w.preview.zoomFactor(), zoom * 1.25, 1e-9);
    QTest::mouseClick(barButton(w.preview, QStringLiteral("整页")), Qt::LeftButton);
    EXPECT_NEAR(w.preview.zoomFactor(), zoom, 1e-9);
    QTest::mouseClick(barButton(w.preview, QStringLiteral("适合宽度")), Qt::LeftButton);
    EXPECT_EQ(w.preview.zoomMode(), PrintPreview::ZoomMode::FitToWidth);

    int asked = 0;
    QObject::connect(&w.preview, &PrintPreview::printRequested, [&] { ++asked; });
    QTest::mouseClick(barButton(w.preview, QStringLiteral("打印")), Qt::LeftButton);
    EXPECT_EQ(asked, 1);

    // room from 210 to 245 pixels for a window's own buttons
    for (QWidget *child : bar->findChildren<QWidget *>())
        EXPECT_FALSE(child->geometry().intersects(QRect(210, 0, 36, PrintPreview::kBarHeight)))
            << child->toolTip().toStdString();

    w.preview.setNavigationBar(false);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(w.preview.viewport()->geometry(), without);
}
