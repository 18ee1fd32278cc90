#pragma once
// A .xls (BIFF) workbook: freexl reads the plain cells (numbers, texts,
// dates and date-times, told apart by their formats), and a pass over the
// workbook's own records adds what freexl does not report: formula results,
// logical and error values, the active tab and where the used range starts.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/excel/biff_records.h"
#include "platform/excel/sheet_source.h"

namespace excel {

class XlsSource : public SheetSource {
public:
    explicit XlsSource(const std::filesystem::path& file);  // throws Error
    ~XlsSource() override;
    XlsSource(const XlsSource&) = delete;
    XlsSource& operator=(const XlsSource&) = delete;

    int sheetCount() const override { return static_cast<int>(sheets_.size()); }
    std::string sheetName(int index) const override;
    int activeSheetIndex() const override { return active_; }
    std::unique_ptr<SheetData> loadSheet(int index) override;

private:
    struct Sheet {
        std::string name;        // code page 437
        std::uint32_t offset;    // in the workbook stream
        unsigned freexlIndex;
    };
    std::string file_;
    std::string stream_;
    BiffGlobals globals_;
    std::vector<Sheet> sheets_;  // the worksheets, in tab order
    int active_ = 0;
    const void* handle_ = nullptr;
};

}  // namespace excel
