#pragma once
// The printout of a grid: on each page a centred title, the column headings,
// the rows' texts left-aligned as the grid shows them, and the footer
// "Page : " with the page number, centred; all in regular Tahoma, 8 points.
#include <string>
#include <vector>

class QPrinter;

namespace kit {

struct ReportContent {
    std::string title;                           // program text (code page 437)
    std::vector<std::string> headers;            // one per column
    std::vector<std::vector<std::string>> rows;  // the texts of each printed row
};

// Turns the page to landscape when the columns are wider than a portrait
// page. Call before the pages are painted.
void orientReport(QPrinter& printer, const ReportContent& content);

// Paints every page on the printer.
void paintReport(QPrinter& printer, const ReportContent& content);

}  // namespace kit
