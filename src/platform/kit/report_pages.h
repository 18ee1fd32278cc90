#pragma once
// The printout of a grid: on each page a centred title, the column headings,
// the rows' texts left-aligned as the grid shows them, and the footer
// "Page : " with the page number, centred; all in regular Tahoma, 8 points.
//
// Each column is as wide as its widest text or heading and a gap of two
// blanks. The pages hold the rows in runs of as many as fit a page; a run
// whose columns are wider together than the page goes on over further pages
// (bands, see report_layout.h) before the next run starts.
//
// The widths take one pass over the rows; after it any page is painted on
// its own, reading only the rows it shows, so that a preview shows its first
// page without painting the others, and a long printout does not hold its
// rows in memory.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <QRect>

#include "platform/kit/report_layout.h"

class QPainter;
class QPrinter;

namespace kit {

struct ReportContent {
    std::string title;                 // program text (code page 437)
    std::vector<std::string> headers;  // one per column
    std::size_t rowCount = 0;
    // Puts the texts of printed row n (0-based) into `texts`.
    std::function<void(std::size_t n, std::vector<std::string>& texts)> row;
};

class ReportDocument {
public:
    explicit ReportDocument(ReportContent content);

    // Turns the page to landscape when the columns are wider than a portrait
    // page, and lays the pages out on it.
    void orient(QPrinter& printer);
    // Lays the pages out on the printer's page as it is now.
    void layout(const QPrinter& printer);

    int pageCount() const;
    // The paper and, inside it, the area painted, in the printer's pixels
    // (the paper's top left at 0, 0).
    QRect paperRect() const { return paper_; }
    QRect paintRect() const { return page_; }
    // Dots per inch of the printer the pages are laid out for.
    int resolution() const { return resolution_; }
    // Paints page `page` (0-based) with the painter's origin at the top left
    // of the painted area, in the printer's pixels.
    void paintPage(QPainter& painter, int page) const;

    // Paints every page on the printer, laid out for it; false when the
    // printer cannot be painted on.
    bool print(QPrinter& printer);

private:
    void measure(const QPrinter& printer);
    const std::vector<std::vector<std::string>>& rowsOfRun(int run) const;

    ReportContent content_;
    int resolution_ = 0;          // of the printer the widths were measured on
    std::vector<double> widths_;  // each with the gap after it
    std::vector<ReportBand> bands_;
    QRect paper_;
    QRect page_;
    double line_ = 1;
    int rowsPerPage_ = 1;
    int runs_ = 1;
    // The rows of the run painted last: its further bands need them again.
    mutable int cachedRun_ = -1;
    mutable std::vector<std::vector<std::string>> cachedRows_;
};

}  // namespace kit
