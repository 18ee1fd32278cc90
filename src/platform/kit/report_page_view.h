#pragma once
// The pages of a printout one under the other on a grey ground, as a print
// preview shows them. A page is painted only when it comes into view, and
// the pages painted last are kept, so that a printout of a thousand pages
// shows its first page at once and scrolls back and forth without painting
// again. The zoom either follows the view (the page's width, the whole page)
// or is the user's own.
#include <map>

#include <QAbstractScrollArea>
#include <QImage>

namespace kit {

class ReportDocument;

class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(ReportDocument& document, QWidget* parent = nullptr);

    int pageCount() const;
    // Takes up the document laid out again (another page size or
    // orientation); the page in view stays the one with the same number.
    void documentChanged();
    // The page in the middle of the view (0-based).
    int currentPage() const;
    // Scrolls the page's top into the view.
    void showPage(int page);

    void fitWidth();
    void fitPage();
    void zoomIn();
    void zoomOut();
    // View pixels per printer pixel.
    double scale() const { return scale_; }

    // How many times a page has been painted since the view was made.
    int pagesPainted() const { return painted_; }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Fit { Width, Page, None };
    void setScale(double scale);
    void applyFit();
    void relayout();
    void refit();  // applies the fit, or lays out again at the same scale
    void updateScrollBars();
    QSize pageSize() const;  // in view pixels
    int pageTop(int page) const;
    const QImage& pageImage(int page);
    void noteCurrentPage();

    ReportDocument& document_;
    Fit fit_ = Fit::Page;
    double scale_ = 0.1;
    int current_ = -1;
    bool relaying_ = false;  // the scroll bars change with the layout, not the user
    int painted_ = 0;
    std::map<int, QImage> kept_;
};

}  // namespace kit
