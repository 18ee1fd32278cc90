#pragma once
// The XML of one .xlsx worksheet part read as cells: each cell with a value,
// or with formatting and no value, goes to a sink with its position and
// kind (a number in a date format is a date serial), and the used range the
// part declares goes there too. The same reading serves every pass over a
// sheet, so the cells counted for the used range are the cells read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/stored_cell.h"
#include "platform/excel/xml_stream.h"

namespace excel {

// Workbook texts escape characters XML cannot carry as "_xHHHH_"; the text
// then goes to the program's code page.
std::string programText(std::string_view utf8);

class SheetEvents : public XmlEvents {
public:
    // dateStyles: per cell format (cellXfs index), whether it shows a date;
    // sharedCount: the size of the shared string table.
    SheetEvents(CellSink& sink, const std::string& sheetName, const std::vector<bool>& dateStyles, bool date1904,
                std::size_t sharedCount);

    void startElement(std::string_view name, const XmlAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void text(std::string_view text) override {
        if (capture_) capture(text);
    }

private:
    void capture(std::string_view text);
    void startCell(const XmlAttributes& attributes);
    void endCell();
    void addIsoDate();
    // The saved value as a number; nothing when it lies beyond the range of
    // a double. Throws Error when it is no number.
    std::optional<double> number() const;
    bool dateStyle() const {
        return style_ >= 0 && static_cast<std::size_t>(style_) < dateStyles_.size() && dateStyles_[style_];
    }
    void add(Stored kind, double number, std::uint32_t shared = 0, std::string_view text = {}) {
        sink_.add(row_, column_, kind, number, shared, text);
    }

    CellSink& sink_;
    const std::string& name_;
    const std::vector<bool>& dateStyles_;
    bool date1904_;
    std::size_t sharedCount_;
    bool keepsValues_;
    bool inData_ = false, inCell_ = false, inInline_ = false, capture_ = false, hasValue_ = false;
    int phonetic_ = 0;
    int row_ = 0, column_ = 0, style_ = 0;
    char type_[12] = "n";
    std::string value_;
};

}  // namespace excel
