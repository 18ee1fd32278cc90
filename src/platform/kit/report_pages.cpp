/*
 * Measures the column widths of a grid printout once for each printer resolution, splits the rows
 * into page-sized runs and the columns into bands, and paints any single page on demand. measure()
 * reads every row. layout() calls measure() again only when the resolution has changed, then works
 * out the line height, the rows per page and the number of runs. paintPage() maps a page number to
 * a run and a band and reads that run's rows through a one-run cache, which layout() empties.
 * print() lays the pages out for the printer before painting them in order.
 */
#include "platform/kit/report_pages.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "platform/kit/glyph_widths.h"
#include "platform/win/cp437.h"

namespace kit {
namespace {

// The grid's texts are code page 437 bytes; they are turned into UTF-8 before Qt sees them.
QString toQt(const std::string& text) { return QString::fromStdString(win::cp437ToUtf8(text)); }

QFont reportFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

ReportDocument::ReportDocument(ReportContent content) : content_(std::move(content)) {}

void ReportDocument::measure(const QPrinter& printer) {
    const QFont font = reportFont();
    // The metrics are taken on the printer as the device, so every width is in printer pixels, not
    // screen pixels.
    const QFontMetricsF metrics(font, &printer);
    const GlyphWidths glyphs(font, &printer);
    const std::size_t columns = content_.headers.size();
    // The widest text of each column by the glyphs' advances; that one is
    // then laid out through the font, kerning and all.
    std::vector<double> widest(columns, 0.0);
    std::vector<std::string> widestText(columns);
    std::vector<std::string> texts;
    // When `row` is empty the loop stops at once, so every width comes from its heading alone.
    for (std::size_t n = 0; n < content_.rowCount && content_.row; ++n) {
        texts.clear();
        content_.row(n, texts);
        // A row with fewer texts than columns leaves its later columns unmeasured, and texts
        // beyond the headings are ignored.
        for (std::size_t c = 0; c < columns && c < texts.size(); ++c) {
            const double width = glyphs.text(texts[c]);
            // The comparison is strict, so on a tie the first row's text stays the widest.
            if (width > widest[c]) {
                widest[c] = width;
                widestText[c] = texts[c];
            }
        }
    }
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));
    widths_.assign(columns, 0.0);
    // For example, heading 120, estimate 300, laid-out widest text 310 and gap 40 give a column
    // 350 wide.
    for (std::size_t c = 0; c < columns; ++c)
        widths_[c] = std::max({metrics.horizontalAdvance(toQt(content_.headers[c])), widest[c],
                               metrics.horizontalAdvance(toQt(widestText[c]))}) +
                     gap;
    // Recorded so that layout() can tell whether the widths were measured for another resolution.
    resolution_ = printer.resolution();
}

void ReportDocument::orient(QPrinter& printer) {
    // Starts from portrait each time, so a printer left in landscape is judged afresh.
    printer.setPageOrientation(QPageLayout::Portrait);
    measure(printer);
    const double portraitWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    if (reportNeedsLandscape(widths_, portraitWidth)) printer.setPageOrientation(QPageLayout::Landscape);
    layout(printer);
}

void ReportDocument::layout(const QPrinter& printer) {
    // Widths from another resolution would be in the wrong pixels, so they are measured again,
    // which is a full pass over the rows.
    if (printer.resolution() != resolution_) measure(printer);
    const QPageLayout page = printer.pageLayout();
    paper_ = page.fullRectPixels(printer.resolution());
    page_ = page.paintRectPixels(printer.resolution());
    bands_ = reportBands(widths_, page_.width());
    const QFontMetricsF metrics(reportFont(), &printer);
    // The line is the font's height plus a quarter, rounded up; a height of 100 gives 125.
    line_ = std::ceil(metrics.height() * 1.25);
    const double bodyTop = line_ * 3;                      // title, a blank line, headings
    const double bodyBottom = page_.height() - line_ * 2;  // a blank line, footer
    rowsPerPage_ = std::max(1, static_cast<int>((bodyBottom - bodyTop) / line_));
    const auto rows = static_cast<long long>(content_.rowCount);
    // Rounds up, and there is at least one run, so an empty grid still gets a page with its title
    // and headings; 100 rows at 43 per page make 3 runs.
    runs_ = static_cast<int>(std::max<long long>(1, (rows + rowsPerPage_ - 1) / rowsPerPage_));
    // Run boundaries may have moved, so the cached rows no longer belong to their run.
    cachedRun_ = -1;
    cachedRows_.clear();
}

// The pages go run by run, every band of a run before the next run; with no bands each run counts
// as one page.
int ReportDocument::pageCount() const { return runs_ * static_cast<int>(std::max<std::size_t>(1, bands_.size())); }

const std::vector<std::vector<std::string>>& ReportDocument::rowsOfRun(int run) const {
    if (run == cachedRun_) return cachedRows_;
    const std::size_t first = static_cast<std::size_t>(run) * static_cast<std::size_t>(rowsPerPage_);
    // The last run may be shorter than a page.
    const std::size_t last = std::min(content_.rowCount, first + static_cast<std::size_t>(rowsPerPage_));
    cachedRows_.resize(last > first ? last - first : 0);
    for (std::size_t n = first; n < last; ++n) {
        std::vector<std::string>& texts = cachedRows_[n - first];
        texts.clear();
        if (content_.row) content_.row(n, texts);
    }
    cachedRun_ = run;
    return cachedRows_;
}

void ReportDocument::paintPage(QPainter& painter, int page) const {
    if (page < 0 || page >= pageCount()) return;
    const int bandCount = static_cast<int>(std::max<std::size_t>(1, bands_.size()));
    // With 3 bands, page 7 is run 2, band 1.
    const int run = page / bandCount;
    const ReportBand band = bands_.empty() ? ReportBand{} : bands_[static_cast<std::size_t>(page % bandCount)];
    const std::vector<std::vector<std::string>>& rows = rowsOfRun(run);
    const double width = page_.width();
    const double bodyTop = line_ * 3;
    const int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    painter.save();
    painter.setFont(reportFont());
    painter.drawText(QRectF(0, 0, width, line_), Qt::AlignHCenter | Qt::AlignVCenter, toQt(content_.title));
    double x = 0;
    for (int c = band.firstColumn; c < band.firstColumn + band.columnCount; ++c) {
        const auto column = static_cast<std::size_t>(c);
        // The cell is cut at the page's right edge, but x still advances by the column's full
        // width.
        const double cellWidth = std::min(widths_[column], width - x);
        painter.drawText(QRectF(x, line_ * 2, cellWidth, line_), textFlags, toQt(content_.headers[column]));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const QRectF cell(x, bodyTop + static_cast<double>(r) * line_, cellWidth, line_);
            if (column < rows[r].size()) painter.drawText(cell, textFlags, toQt(rows[r][column]));
        }
        x += widths_[column];
    }
    const double headingsBottom = bodyTop - 1;
    // The rule under the headings spans only the columns printed, at most the page's width.
    painter.drawLine(QPointF(0, headingsBottom), QPointF(std::min(x, width), headingsBottom));
    painter.drawText(QRectF(0, page_.height() - line_, width, line_), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Page : ") + QString::number(page + 1));
    painter.restore();
}

bool ReportDocument::print(QPrinter& printer) {
    layout(printer);
    QPainter painter;
    // When the printer cannot be painted on, nothing is printed and the result is false.
    if (!painter.begin(&printer)) return false;
    for (int page = 0; page < pageCount(); ++page) {
        // A new page is started before every page but the first, so no blank page trails the
        // printout.
        if (page > 0) printer.newPage();
        paintPage(painter, page);
    }
    painter.end();
    return true;
}

}  // namespace kit
