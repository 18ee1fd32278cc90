#pragma once
// What the kit's widget tests share: one application for the test program, a
// small table under a name, a printer that writes a PDF file instead of
// showing a preview, and readers for what the grid printed and exported.
#include <memory>
#include <string>
#include <vector>

#include <QPrinter>

#include "platform/dbf/table.h"
#include "platform/kit/report_printer.h"
#include "support/gui_application.h"
#include "support/temp_dir.h"

namespace kit_test {

using testing_support::application;

// Prints into a PDF file; the preview paints the pages at once.
class PdfPrinter : public kit::ReportPrinter {
public:
    explicit PdfPrinter(std::string file, bool installed = true) : file_(std::move(file)), installed_(installed) {}
    std::unique_ptr<QPrinter> defaultPrinter() override {
        ++asked;
        if (!installed_) return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file_));
        return printer;
    }
    void preview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
        ++previews;
        landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        paint(printer);
    }
    int asked = 0;
    int previews = 0;
    bool landscape = false;

private:
    std::string file_;
    bool installed_;
};

// The text of a PDF file, pages separated by form feeds, laid out as printed.
inline std::string pdfText(const std::string& file) {
    std::string out;
    testing_support::runCommand("pdftotext -layout '" + file + "' -", &out);
    return out;
}

// Runs a Python program (with openpyxl) over a workbook; returns its output.
inline std::string python(const std::string& program, const std::string& file, int* status = nullptr) {
    std::string out;
    std::string quoted;
    for (char c : program) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    const int rc = testing_support::runCommand(std::string(testing_support::systemPython()) + " -c '" + quoted +
                                                   "' '" + file + "'",
                                               &out);
    if (status) *status = rc;
    return out;
}

}  // namespace kit_test
