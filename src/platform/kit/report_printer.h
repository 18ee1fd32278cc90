#pragma once
// Where a grid's printout goes: the default printer, shown first in a modal
// print preview from which the user prints it or closes it. Tests put a PDF
// file in the printer's place.
#include <functional>
#include <memory>

class QPrinter;

namespace kit {

class ReportDocument;

class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // The default printer, without asking the user; nullptr when no printer
    // is installed.
    virtual std::unique_ptr<QPrinter> defaultPrinter() = 0;
    // Shows the pages that `paint` draws on the printer, modally.
    virtual void preview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
    // Shows a printout's pages, modally; here through preview(), which has
    // every page painted. False when the printout was to be printed and the
    // printer could not take it.
    virtual bool previewDocument(QPrinter& printer, ReportDocument& document);
};

// The system's default printer and the kit's print previews. A printout's
// preview paints each page when the user reaches it, so a long one shows
// its first page at once; its Print prints every page on the printer.
class SystemReportPrinter : public ReportPrinter {
public:
    std::unique_ptr<QPrinter> defaultPrinter() override;
    void preview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;
    bool previewDocument(QPrinter& printer, ReportDocument& document) override;
};

}  // namespace kit
