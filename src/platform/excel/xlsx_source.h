#pragma once
// An .xlsx workbook: the package's relationships lead to the workbook part,
// its sheets, shared strings and styles; each sheet is streamed from its part
// as its cells are read (xlsx_sheet_stream.h).
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/excel/shared_strings.h"
#include "platform/excel/sheet_source.h"
#include "platform/excel/zip_package.h"

namespace excel {

class XlsxSource : public SheetSource {
public:
    explicit XlsxSource(const std::filesystem::path& file);  // throws Error

    int sheetCount() const override { return static_cast<int>(sheets_.size()); }
    std::string sheetName(int index) const override;
    int activeSheetIndex() const override { return active_; }
    std::unique_ptr<SheetCells> loadSheet(int index) override;

private:
    struct SheetEntry {
        std::string name;  // code page 437
        std::string part;
    };
    void readStyles(const std::string& part);
    void readSharedStrings(const std::string& part);

    std::filesystem::path file_;
    ZipPackage package_;
    std::vector<SheetEntry> sheets_;
    int active_ = 0;
    bool date1904_ = false;
    // Per cell format (cellXfs index): whether it shows a date.
    std::shared_ptr<const std::vector<bool>> dateStyles_ = std::make_shared<std::vector<bool>>();
    std::shared_ptr<const SharedStrings> sharedStrings_ = std::make_shared<SharedStrings>();
};

}  // namespace excel
