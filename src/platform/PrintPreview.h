#pragma once
// The preview of a print engine's document: its pages one under another on a grey ground.
// A page is drawn from the document when it comes into view and kept only while it is in
// or next to the view, so a document of thousands of pages opens on its first page at once
// and holds the pixels of a few pages, whatever its length.
// Keys: Page Up / Page Down a page, Home / End the first and last page, Ctrl with + / -
// or the wheel zooms. A navigation bar along the top, when asked, does the same with
// buttons and a page box, and has a print button that asks the window to print; the bar
// leaves room from 210 to 245 pixels for a window's own buttons.

#include <QAbstractScrollArea>
#include <QImage>

#include <vector>

class PrintEngine;
class QLabel;
class QSpinBox;

class PrintPreview : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { Custom, FitToWidth, FitInView };

    explicit PrintPreview(const PrintEngine &engine, QWidget *parent = nullptr);
    ~PrintPreview() override;

    // the pages as the last updatePreview found them
    int pageCount() const { return m_pages; }
    // 1-based; 0 without pages
    int currentPage() const { return m_current; }
    // 1.0 shows the page at its size on paper
    double zoomFactor() const;
    ZoomMode zoomMode() const { return m_zoomMode; }

    // pages drawn since the preview was made, and pages held drawn now
    int pagesDrawn() const { return m_drawn; }
    int pagesKept() const { return int(m_kept.size()); }
    // the pages (0-based, first..last) that the view shows now; last < first without any
    std::pair<int, int> visiblePages() const;
    // where page index (0-based) is in the viewport now
    QRect pageRect(int index) const;

    void setNavigationBar(bool shown);
    // the bar, or null before it is first shown
    QWidget *navigationBar() const { return m_bar; }
    static constexpr int kBarHeight = 20;

public slots:
    // the document read afresh (page count, page size) and every page drawn anew when shown
    void updatePreview();
    void setCurrentPage(int page);
    void setZoomFactor(double factor);
    void setZoomMode(ZoomMode mode);
    void zoomIn(double step = 1.25);
    void zoomOut(double step = 1.25);
    void fitToWidth() { setZoomMode(ZoomMode::FitToWidth); }
    void fitInView() { setZoomMode(ZoomMode::FitInView); }
    void firstPage() { setCurrentPage(1); }
    void lastPage() { setCurrentPage(m_pages); }
    void nextPage() { setCurrentPage(m_current + 1); }
    void previousPage() { setCurrentPage(m_current - 1); }

signals:
    void currentPageChanged(int page);
    void zoomChanged(double factor);
    // the bar's print button
    void printRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Kept
    {
        int index;
        QImage image;
    };

    // screen pixels per twip at the zoom in force
    double scale() const;
    double screenPixelsPerTwip() const;
    QSize pageSizePx() const;
    int pageStride() const { return pageSizePx().height() + kGap; }
    int pageTop(int index) const { return kGap + index * pageStride(); }
    // the zoom fitted where a mode asks it, the scroll ranges set to the pages
    void relayout();
    void setZoom(double factor);
    // the view moved to the top of page (1-based) without taking the page from the scroll
    void placePage(int page);
    // the page drawn, or the one held
    const QImage &pageImage(int index);
    // pages no longer in or next to the view let go
    void dropKept();
    void makeBar();
    void showPageOnBar();

    static constexpr int kGap = 12; // pixels around and between pages

    const PrintEngine &m_engine;
    int m_pages = 0;
    int m_pageW = 0, m_pageH = 0; // twips
    int m_current = 0;
    ZoomMode m_zoomMode = ZoomMode::FitInView;
    double m_zoom = 1.0;
    int m_drawn = 0;
    bool m_placing = false; // the view moves to a chosen page: it does not follow the scroll
    std::vector<Kept> m_kept;
    QWidget *m_bar = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageTotal = nullptr;
};
