#pragma once
// The kit's modal print preview of a printout on its printer: the pages (see
// ReportPageView) under a bar that prints every page on the printer and
// closes the preview, moves to the first, previous, next or last page or to
// a page by its number, zooms out, in, to the page's width or to the whole
// page, and turns the page upright or on its side, laying the printout out
// again. Closing the preview prints nothing.
#include <QDialog>
#include <QPageLayout>

class QAction;
class QLabel;
class QPrinter;
class QSpinBox;

namespace kit {

class ReportDocument;
class ReportPageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(QPrinter& printer, ReportDocument& document, QWidget* parent = nullptr);

    ReportPageView& pages() { return *pages_; }
    // The bar's action with this text ("Print", "Next page", ...).
    QAction* action(const QString& text) const;

    // Prints every page on the printer and closes the preview.
    void print();
    // Whether Print found the printer unable to take the printout.
    bool printFailed() const { return printFailed_; }

private:
    void showPageCount();
    void turnPage(QPageLayout::Orientation orientation);

    QPrinter& printer_;
    ReportDocument& document_;
    ReportPageView* pages_;
    QSpinBox* pageNumber_;
    QLabel* pageTotal_;
    bool printFailed_ = false;
};

}  // namespace kit
