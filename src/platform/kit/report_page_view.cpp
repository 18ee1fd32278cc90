/*
 * Shows a ReportDocument's pages stacked top to bottom in a scroll area. Each page is rendered
 * once at the current scale into an image kept in a bounded cache. The scale comes from a fit
 * mode, reapplied on each resize, or from zoom steps, which switch fitting off. Each scale change
 * clears the cache and relays out so the current page stays in view. Scrolling updates current_
 * and emits currentPageChanged. pageTop and currentPage share one geometry: every page has the
 * same height, with kSpacing between pages.
 */
#include "platform/kit/report_page_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/kit/report_pages.h"

namespace kit {
namespace {

constexpr int kMargin = 10;        // around the pages, in view pixels
constexpr int kSpacing = 10;       // between two pages
constexpr int kShadow = 3;         // the shadow right of and under a page
constexpr std::size_t kKept = 24;  // painted pages kept, at most
constexpr long long kKeptPixels = 40'000'000;  // and their pixels together, at most
// Each zoom step multiplies or divides the scale by 1.25, so two steps in give 1.5625 times.
constexpr double kZoomStep = 1.25;
// The zoom, against the paper's own size on the screen.
constexpr double kSmallest = 0.1;
constexpr double kLargest = 4.0;

}  // namespace

ReportPageView::ReportPageView(ReportDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    // The starting scale follows the fit mode; resizeEvent refits once the viewport has its real
    // size.
    applyFit();
}

int ReportPageView::pageCount() const { return document_.pageCount(); }

// Kept images may no longer match the pages. current_ is clamped to the new last page, which is -1
// for no pages; relayout treats that as 0.
void ReportPageView::documentChanged() {
    kept_.clear();
    current_ = std::min(current_, pageCount() - 1);
    refit();
}

// setScale relays out only when the scale changes. When the fit gives the same scale, or fitting
// is off, relayout runs here so the scroll ranges still follow the new viewport or page count.
void ReportPageView::refit() {
    const double before = scale_;
    applyFit();
    if (scale_ == before) relayout();
}

// Paper units times scale, rounded, and never below 1 pixel a side.
QSize ReportPageView::pageSize() const {
    const QRect paper = document_.paperRect();
    return {std::max(1, static_cast<int>(std::lround(paper.width() * scale_))),
            std::max(1, static_cast<int>(std::lround(paper.height() * scale_)))};
}

int ReportPageView::pageTop(int page) const { return kMargin + page * (pageSize().height() + kSpacing); }

// The page under the viewport's middle line. Example: page height 500 (step 510), scroll 1000,
// viewport 400 tall: middle = 1000 + 200 - 10 = 1190, and 1190 / 510 = 2.
int ReportPageView::currentPage() const {
    const int step = pageSize().height() + kSpacing;
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - kMargin;
    return std::clamp(middle / step, 0, std::max(0, pageCount() - 1));
}

void ReportPageView::showPage(int page) {
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // This scrolls so the page's top edge sits kMargin below the viewport's top. The scroll bar
    // clamps the value, so near the end the page shown may not reach the top, and noteCurrentPage
    // then reports the page actually in the middle.
    verticalScrollBar()->setValue(pageTop(page) - kMargin);
    noteCurrentPage();
}

void ReportPageView::setScale(double scale) {
    // The paper's own size: the screen's pixels per inch over the printer's.
    const double natural = logicalDpiX() / double(std::max(1, document_.resolution()));
    scale = std::clamp(scale, kSmallest * natural, kLargest * natural);
    // An unchanged scale keeps the cached images.
    if (scale == scale_) return;
    scale_ = scale;
    kept_.clear();
    relayout();
}

void ReportPageView::relayout() {
    // The page the user was on stays in view.
    const int page = std::max(0, current_);
    // Resetting the ranges can move the scroll value and call scrollContentsBy. Without this flag,
    // that half-updated position would become the current page before showPage restores it.
    relaying_ = true;
    updateScrollBars();
    relaying_ = false;
    showPage(page);
    viewport()->update();
}

void ReportPageView::applyFit() {
    const QRect paper = document_.paperRect();
    if (fit_ == Fit::None || paper.isEmpty()) return;
    // The room left after both margins and the shadow, at least 1 pixel, over the paper size. Page
    // takes the smaller ratio so the whole page fits.
    const double width = std::max(1, viewport()->width() - 2 * kMargin - kShadow) / double(paper.width());
    const double height = std::max(1, viewport()->height() - 2 * kMargin - kShadow) / double(paper.height());
    setScale(fit_ == Fit::Width ? width : std::min(width, height));
}

void ReportPageView::fitWidth() {
    fit_ = Fit::Width;
    applyFit();
}

void ReportPageView::fitPage() {
    fit_ = Fit::Page;
    applyFit();
}

void ReportPageView::zoomIn() {
    fit_ = Fit::None;
    setScale(scale_ * kZoomStep);
}

void ReportPageView::zoomOut() {
    fit_ = Fit::None;
    setScale(scale_ / kZoomStep);
}

void ReportPageView::updateScrollBars() {
    const QSize page = pageSize();
    const int pages = std::max(1, pageCount());
    // At least one page's height even with no pages, so the ranges stay sane. The sum is in long
    // long because many tall pages can pass int.
    const long long height = 2LL * kMargin + static_cast<long long>(pages) * page.height() +
                             static_cast<long long>(pages - 1) * kSpacing + kShadow;
    const int width = page.width() + 2 * kMargin + kShadow;
    verticalScrollBar()->setRange(0, static_cast<int>(std::max(0LL, height - viewport()->height())));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

const QImage& ReportPageView::pageImage(int page) {
    // The returned reference points into kept_ and stays valid until that page is erased.
    if (const auto found = kept_.find(page); found != kept_.end()) return found->second;
    const QSize size = pageSize();
    const double ratio = viewport()->devicePixelRatioF();
    const auto pixelsOf = [](const QImage& image) { return static_cast<long long>(image.width()) * image.height(); };
    // The new image is counted in advance so that eviction leaves room for it.
    long long pixels = static_cast<long long>(size.width() * ratio) * static_cast<long long>(size.height() * ratio);
    for (const auto& [number, image] : kept_) pixels += pixelsOf(image);
    // Keys of kept_ are ordered page numbers, so the farthest page is the first or the last key.
    // On a tie the first is dropped.
    while (!kept_.empty() && (kept_.size() >= kKept || pixels > kKeptPixels)) {
        // Forget the page farthest from this one.
        auto farthest = kept_.begin();
        if (std::abs(kept_.rbegin()->first - page) > std::abs(farthest->first - page))
            farthest = std::prev(kept_.end());
        pixels -= pixelsOf(farthest->second);
        kept_.erase(farthest);
    }
    // The image is made in device pixels so it is sharp on high-density screens; the ratio set on
    // it makes drawImage place it at logical size.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // Fonts given in points take the printer's resolution, so the page is
    // laid out exactly as it prints.
    const int dotsPerMeter = static_cast<int>(std::lround(document_.resolution() / 0.0254));
    // Example: 600 dpi / 0.0254 gives about 23622 dots per metre.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    const QRect paper = document_.paperRect();
    const QRect area = document_.paintRect();
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The painter maps paper units onto the image, then moves the origin to the printable
        // area's offset inside the paper.
        painter.scale(double(size.width()) / paper.width(), double(size.height()) / paper.height());
        painter.translate(area.topLeft() - paper.topLeft());
        document_.paintPage(painter, page);
    }
    ++painted_;
    return kept_.emplace(page, std::move(image)).first->second;
}

void ReportPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect visible = event->rect();
    const QSize size = pageSize();
    const int step = size.height() + kSpacing;
    const int top = verticalScrollBar()->value();
    const int contentWidth = size.width() + 2 * kMargin + kShadow;
    // Narrow content is centred; wider content follows the horizontal scroll bar.
    const int left = contentWidth > viewport()->width() ? kMargin - horizontalScrollBar()->value()
                                                        : (viewport()->width() - size.width() - kShadow) / 2;
    // The first page that can reach the damaged area. The loop stops at the first page below it,
    // so pageImage renders only pages that touch it.
    const int first = std::max(0, (top + visible.top() - kMargin) / step);
    for (int page = first; page < pageCount(); ++page) {
        const QRect rect(left, pageTop(page) - top, size.width(), size.height());
        if (rect.top() > visible.bottom()) break;
        if (!rect.adjusted(0, 0, kShadow, kShadow).intersects(visible)) continue;
        // The shadow goes first; the page image then covers all of it but the strip to its right
        // and below.
        painter.fillRect(rect.translated(kShadow, kShadow), Qt::darkGray);
        painter.drawImage(rect.topLeft(), pageImage(page));
    }
}

void ReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Keeps a fitted scale and the scroll ranges in step with the new viewport.
    refit();
}

void ReportPageView::scrollContentsBy(int, int) {
    // The whole viewport is repainted from the kept images rather than shifted.
    viewport()->update();
    if (!relaying_) noteCurrentPage();
}

void ReportPageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) {
        showPage(0);
        return;
    }
    if (event->key() == Qt::Key_End) {
        // With no pages, showPage clamps this to page 0.
        showPage(pageCount() - 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ReportPageView::noteCurrentPage() {
    const int page = currentPage();
    if (page == current_) return;
    current_ = page;
    // The signal fires only on a real change.
    emit currentPageChanged(page);
}

}  // namespace kit
