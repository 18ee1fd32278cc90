#include "platform/excel/xlsx_sheet_stream.h"

#include <algorithm>

#include "platform/excel/limits.h"
#include "platform/excel/xlsx_sheet_events.h"
#include "platform/excel/xml_stream.h"

namespace excel {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

std::unique_ptr<SheetEvents> eventsFor(const SheetPart& sheet, CellSink& sink) {
    return std::make_unique<SheetEvents>(sink, sheet.name, *sheet.dateStyles, sheet.date1904,
                                         sheet.sharedStrings ? sheet.sharedStrings->size() : 0);
}

// The first reading: the rows that hold cells, the declared range, and
// whether the cells come in order.
class Survey : public CellSink {
public:
    explicit Survey(const std::string& name) : name_(name) {}
    void add(int row, int column, Stored, double, std::uint32_t, std::string_view) override {
        if (row < 1 || row > limits::kMaxRows || column < 1 || column > limits::kMaxColumns)
            throw Error("cell position outside the sheet in " + name_);
        if (++cells_ > limits::kMaxCells) throw Error("too many cells in sheet " + name_);
        const std::uint64_t key = (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint64_t>(column);
        if (key <= last_) inOrder_ = false;
        last_ = key;
        rows_.see(row);
    }
    void declareUsedRows(int firstRow, int lastRow) override { rows_.declare(firstRow, lastRow); }
    SheetSurvey result() const { return SheetSurvey{rows_.count(), inOrder_}; }

private:
    const std::string& name_;
    std::size_t cells_ = 0;
    std::uint64_t last_ = 0;
    bool inOrder_ = true;
    UsedRows rows_;
};

}  // namespace

void readSheetPart(const SheetPart& sheet, CellSink& sink) {
    const auto events = eventsFor(sheet, sink);
    XmlStream xml(*events, sheet.part);
    const auto reader = sheet.package->open(sheet.part);
    std::vector<char> buffer(kPiece);
    while (const std::size_t n = reader->read(buffer.data(), buffer.size())) xml.feed(buffer.data(), n);
    xml.finish();
}

SheetSurvey surveySheet(const SheetPart& sheet) {
    Survey survey(sheet.name);
    readSheetPart(sheet, survey);
    return survey.result();
}

// The window over the part: the cells of the rows from `floor_` on that
// have been read, in file order (which the survey found to be sheet order).
class StreamedSheet::Reading : public CellSink {
public:
    explicit Reading(SheetPart sheet) : sheet_(std::move(sheet)), buffer_(kPiece) {}

    CellValue value(int row, int column) {
        if (row < floor_ || !xml_) restart(row);
        moveTo(row);
        const Cell* cell = find(row, column);
        if (!cell) return CellValue{};
        std::string_view text;
        if (cell->kind == Stored::OwnText || cell->kind == Stored::Error)
            text = std::string_view(texts_).substr(cell->text, cell->length);
        else if (cell->kind == Stored::SharedText)
            text = sheet_.sharedStrings->at(cell->text);
        return cellValueOf(cell->kind, cell->number, text, sheet_.date1904);
    }

private:
    struct Cell {
        int row, column;
        double number;
        std::uint32_t text, length;  // OwnText, Error: in texts_; SharedText: table index
        Stored kind;
    };

    void add(int row, int column, Stored kind, double number, std::uint32_t shared, std::string_view text) override {
        if (row < floor_) return;  // passed over on the way to a later row
        Cell cell{row, column, number, shared, 0, kind};
        if (kind == Stored::OwnText || kind == Stored::Error) {
            cell.text = static_cast<std::uint32_t>(texts_.size());
            cell.length = static_cast<std::uint32_t>(text.size());
            texts_.append(text);
        }
        window_.push_back(cell);
    }
    void declareUsedRows(int, int) override {}

    void restart(int row) {
        xml_.reset();
        events_.reset();
        reader_.reset();
        window_.clear();
        texts_.clear();
        next_ = 0;
        floor_ = row;
        atEnd_ = false;
        reader_ = sheet_.package->open(sheet_.part);
        events_ = eventsFor(sheet_, *this);
        xml_ = std::make_unique<XmlStream>(*events_, sheet_.part);
    }

    // Reads on until the row is whole (a later row has begun, or the part
    // ended), dropping the rows before it.
    void moveTo(int row) {
        if (row > floor_) {
            drop(row);
            floor_ = row;
        }
        while (!atEnd_ && (window_.empty() || window_.back().row <= row)) {
            const std::size_t n = reader_->read(buffer_.data(), buffer_.size());
            if (n == 0) {
                xml_->finish();
                atEnd_ = true;
            } else {
                xml_->feed(buffer_.data(), n);
            }
        }
    }

    void drop(int row) {
        const auto keep = std::find_if(window_.begin(), window_.end(), [row](const Cell& c) { return c.row >= row; });
        if (keep == window_.begin()) return;
        window_.erase(window_.begin(), keep);
        next_ = 0;
        // The texts of the dropped rows go too, once nothing kept uses them.
        if (window_.empty()) {
            texts_.clear();
        } else if (texts_.size() > kPiece) {
            std::string kept;
            for (Cell& c : window_) {
                if (c.kind != Stored::OwnText && c.kind != Stored::Error) continue;
                const std::uint32_t at = static_cast<std::uint32_t>(kept.size());
                kept.append(texts_, c.text, c.length);
                c.text = at;
            }
            texts_.swap(kept);
        }
    }

    const Cell* find(int row, int column) {
        const auto before = [](const Cell& c, int r, int col) { return c.row < r || (c.row == r && c.column < col); };
        std::size_t at = next_;
        if (at >= window_.size() || window_[at].row != row || window_[at].column != column) {
            at = static_cast<std::size_t>(
                std::lower_bound(window_.begin(), window_.end(), std::make_pair(row, column),
                                 [&](const Cell& c, const std::pair<int, int>& p) { return before(c, p.first, p.second); }) -
                window_.begin());
        }
        next_ = at;
        if (at >= window_.size() || window_[at].row != row || window_[at].column != column) return nullptr;
        ++next_;
        return &window_[at];
    }

    SheetPart sheet_;
    std::unique_ptr<ZipPackage::Reader> reader_;
    std::unique_ptr<SheetEvents> events_;
    std::unique_ptr<XmlStream> xml_;
    bool atEnd_ = true;
    int floor_ = 1;  // rows below it are behind the reading position
    std::vector<Cell> window_;
    std::size_t next_ = 0;  // where the next read along a row is likely to be
    std::string texts_;
    std::vector<char> buffer_;
};

StreamedSheet::StreamedSheet(SheetPart sheet, int usedRows)
    : name_(sheet.name), usedRows_(usedRows), reading_(std::make_unique<Reading>(std::move(sheet))) {}

StreamedSheet::~StreamedSheet() = default;

CellValue StreamedSheet::value(int row, int column) const {
    if (row < 1 || column < 1 || row > limits::kMaxRows || column > limits::kMaxColumns) return CellValue{};
    return reading_->value(row, column);
}

}  // namespace excel
