/*
 * Builds the print preview dialog: a toolbar above a ReportPageView, whose actions page and zoom
 * the view, turn the printer's orientation, or print. The page-number box and the view keep each
 * other in step through two connections, each guarded so that one change does not echo back.
 * Turning the page lays the document out on the printer again, tells the view and refreshes the
 * page count. Printing paints every page on the printer, records whether the printer could be
 * painted on, and closes the dialog.
 */
#include "platform/kit/report_preview.h"

#include <tuple>

#include <QAction>
#include <QActionGroup>
#include <QPrinter>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/kit/report_page_view.h"
#include "platform/kit/report_pages.h"

namespace kit {
namespace {

// The desktop theme's picture, else the one Qt's own preview carries.
QIcon barIcon(const char* themeName, const char* qtName) {
    // Images bundled in Qt's resources for its own preview dialog, added in sizes 24 and 32.
    const QString base = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + qtName;
    QIcon fallback;
    fallback.addFile(base + QStringLiteral("-24.png"), QSize(24, 24));
    fallback.addFile(base + QStringLiteral("-32.png"), QSize(32, 32));
    return QIcon::fromTheme(QString::fromLatin1(themeName), fallback);
}

}  // namespace

ReportPreview::ReportPreview(QPrinter& printer, ReportDocument& document, QWidget* parent)
    : QDialog(parent), printer_(printer), document_(document) {
    setWindowTitle(tr("Print Preview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    pages_ = new ReportPageView(document_, this);
    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(24, 24));
    const auto add = [&](const QString& text, const QIcon& icon, auto slot) {
        QAction* action = bar->addAction(icon, text);
        // The object name is the translated text, which is what action() looks up through
        // findChild.
        action->setObjectName(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(tr("Print"), barIcon("document-print", "printer"), [this] { print(); });
    bar->addSeparator();
    add(tr("First page"), barIcon("go-first", "go-first"), [this] { pages_->showPage(0); });
    add(tr("Previous page"), barIcon("go-previous", "go-previous"),
        [this] { pages_->showPage(pages_->currentPage() - 1); });
    pageNumber_ = new QSpinBox(bar);
    // Without keyboard tracking, valueChanged fires only when the typing is finished, not on each
    // digit.
    pageNumber_->setKeyboardTracking(false);
    pageNumber_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pageNumber_->setAlignment(Qt::AlignRight);
    bar->addWidget(pageNumber_);
    pageTotal_ = new QLabel(bar);
    bar->addWidget(pageTotal_);
    // Must run after the view and both bar widgets exist, since it reads all three.
    showPageCount();
    add(tr("Next page"), barIcon("go-next", "go-next"), [this] { pages_->showPage(pages_->currentPage() + 1); });
    add(tr("Last page"), barIcon("go-last", "go-last"), [this] { pages_->showPage(pages_->pageCount() - 1); });
    bar->addSeparator();
    add(tr("Zoom out"), barIcon("zoom-out", "zoom-out"), [this] { pages_->zoomOut(); });
    add(tr("Zoom in"), barIcon("zoom-in", "zoom-in"), [this] { pages_->zoomIn(); });
    add(tr("Fit width"), barIcon("zoom-fit-width", "zoom-fit-width"), [this] { pages_->fitWidth(); });
    add(tr("Fit page"), barIcon("zoom-fit-best", "zoom-fit-page"), [this] { pages_->fitPage(); });
    bar->addSeparator();
    auto* orientation = new QActionGroup(this);
    for (const auto& [text, icon, turn] : {std::tuple{tr("Portrait"), "layout-portrait", QPageLayout::Portrait},
                                           std::tuple{tr("Landscape"), "layout-landscape", QPageLayout::Landscape}}) {
        // The lambda takes its own copy of the orientation, because the list it is bound from is
        // gone by the time the action fires.
        QAction* action = add(text, barIcon(icon, icon), [this, turn = turn] { turnPage(turn); });
        action->setCheckable(true);
        // The checked action shows the printer's orientation at opening, and the group keeps only
        // one of the two checked.
        action->setChecked(printer_.pageLayout().orientation() == turn);
        orientation->addAction(action);
    }

    connect(pageNumber_, &QSpinBox::valueChanged, this, [this](int number) {
        // The view is scrolled only when the number names another page, so a matching value leaves
        // the scroll position alone.
        if (pages_->currentPage() != number - 1) pages_->showPage(number - 1);
    });
    connect(pages_, &ReportPageView::currentPageChanged, this, [this](int page) {
        // The blocker stops valueChanged, which would otherwise call showPage and snap the view
        // back to the page's top.
        const QSignalBlocker quiet(pageNumber_);
        pageNumber_->setValue(page + 1);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // A stretch of 1 gives the view all the height the bar does not need.
    layout->addWidget(pages_, 1);
    // Focus on the view, so keys reach its keyPressEvent.
    pages_->setFocus();
    resize(800, 600);
}

QAction* ReportPreview::action(const QString& text) const { return findChild<QAction*>(text); }

void ReportPreview::showPageCount() {
    const QSignalBlocker quiet(pageNumber_);
    // The range is at least 1..1, so the box stays valid when there are no pages.
    pageNumber_->setRange(1, std::max(1, pages_->pageCount()));
    pageNumber_->setValue(pages_->currentPage() + 1);
    pageTotal_->setText(QStringLiteral(" / %1 ").arg(pages_->pageCount()));
}

void ReportPreview::turnPage(QPageLayout::Orientation orientation) {
    // Choosing the orientation already in use lays nothing out again.
    if (printer_.pageLayout().orientation() == orientation) return;
    printer_.setPageOrientation(orientation);
    // layout(), not orient(), so the user's choice of orientation is kept.
    document_.layout(printer_);
    pages_->documentChanged();
    showPageCount();
}

void ReportPreview::print() {
    printFailed_ = !document_.print(printer_);
    // The dialog is closed whether or not printing succeeded; printFailed() tells the two apart.
    accept();
}

}  // namespace kit
