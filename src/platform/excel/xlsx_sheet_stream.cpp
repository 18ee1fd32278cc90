#include "platform/excel/xlsx_sheet_stream.h"

#include <algorithm>

#include "platform/excel/limits.h"
#include "platform/excel/part_pipe.h"
#include "platform/excel/read_ahead.h"
#include "platform/excel/read_guard.h"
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
    bool keepsValues() const override { return false; }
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

void readSheetPart(const ZipPackage& package, const SheetPart& sheet, CellSink& sink) {
    const auto events = eventsFor(sheet, sink);
    XmlStream xml(*events, sheet.part);
    PartPipe pipe(package.open(sheet.part), kPiece);
    while (const std::size_t n = pipe.read(xml.room(kPiece))) xml.commit(n);
    xml.commit(0);
    xml.finish();
}

SheetSurvey surveySheet(const ZipPackage& package, const SheetPart& sheet) {
    Survey survey(sheet.name);
    readSheetPart(package, sheet, survey);
    return survey.result();
}

namespace {

// The cells read from a stretch of the part: a batch, handed from the
// reading thread to the sheet.
struct Batch {
    struct Cell {
        int row, column;
        double number;
        std::uint32_t text, length;  // OwnText, Error: in texts; SharedText: table index
        Stored kind;
    };
    std::vector<Cell> cells;
    std::string texts;
    bool last = false;  // the part ends here
    static std::size_t weigh(const Batch& batch) { return batch.cells.size() * sizeof(Cell) + batch.texts.size(); }
};

// Gathers the cells of the rows from `floor` on into batches.
class BatchSink : public CellSink {
public:
    explicit BatchSink(int floor) : floor_(floor) {}

    void add(int row, int column, Stored kind, double number, std::uint32_t shared, std::string_view text) override {
        if (row < floor_) return;  // before the row the reading started for
        Batch::Cell cell{row, column, number, shared, 0, kind};
        if (kind == Stored::OwnText || kind == Stored::Error) {
            cell.text = static_cast<std::uint32_t>(filling_.texts.size());
            cell.length = static_cast<std::uint32_t>(text.size());
            filling_.texts.append(text);
        }
        filling_.cells.push_back(cell);
    }
    void declareUsedRows(int, int) override {}

    // The batch filled so far; `last` when the part ends with it.
    Batch take(bool last) {
        Batch batch = std::move(filling_);
        filling_ = Batch{};
        batch.last = last;
        return batch;
    }

private:
    const int floor_;
    Batch filling_;
};

// The reading thread's work: inflates and reads the part from its start, a
// batch of cells per piece, until the part ends or the sheet wants no more.
// It opens the file on its own, since a zip archive cannot serve two threads.
void readBatches(const SheetPart& sheet, int floor, BoundedQueue<Batch>& batches) {
    readGuarded("Cells", [&] {
        ZipPackage package(sheet.file);
        PartPipe pipe(package.open(sheet.part), kPiece);
        BatchSink sink(floor);
        const auto events = eventsFor(sheet, sink);
        XmlStream xml(*events, sheet.part);
        for (;;) {
            const std::size_t n = pipe.read(xml.room(kPiece));
            xml.commit(n);
            if (n == 0) xml.finish();
            if (!batches.push(sink.take(n == 0)) || n == 0) return;
        }
    });
}

// The part read ahead of the sheet, at most kAhead bytes of batches, so that
// reading the XML overlaps with what the caller does with the cells, and
// memory stays bounded. The reading shares the sheet's part with the sheet,
// and so needs nothing of the sheet's while it runs.
class Prefetch {
public:
    static constexpr std::size_t kAhead = 16u * 1024 * 1024;

    Prefetch(std::shared_ptr<const SheetPart> sheet, int floor)
        : ahead_(kAhead, &Batch::weigh, [sheet = std::move(sheet), floor](BoundedQueue<Batch>& batches) {
              readBatches(*sheet, floor, batches);
          }) {}

    // The next batch, waiting for it; rethrows where the part fails.
    Batch next() {
        std::optional<Batch> batch = ahead_.next();
        if (!batch) throw Error("Cells: the sheet was read past its end");
        return std::move(*batch);
    }

private:
    ReadAhead<Batch> ahead_;
};

}  // namespace

// The window over the part: the cells of the rows from `floor_` on that
// have been read, in file order (which the survey found to be sheet order).
class StreamedSheet::Reading {
public:
    explicit Reading(SheetPart sheet) : sheet_(std::make_shared<const SheetPart>(std::move(sheet))) {}

    // Starts reading ahead before the cells are asked for.
    void start() { restart(1); }

    CellValue value(int row, int column) {
        if (row < floor_ || !prefetch_) restart(row);
        moveTo(row);
        const Cell* cell = find(row, column);
        if (!cell) return CellValue{};
        std::string_view text;
        if (cell->kind == Stored::OwnText || cell->kind == Stored::Error)
            text = std::string_view(texts_).substr(cell->text, cell->length);
        else if (cell->kind == Stored::SharedText)
            text = sheet_->sharedStrings->at(cell->text);
        return cellValueOf(cell->kind, cell->number, text, sheet_->date1904);
    }

private:
    using Cell = Batch::Cell;

    void restart(int row) {
        prefetch_.reset();
        window_.clear();
        texts_.clear();
        first_ = 0;
        next_ = 0;
        floor_ = row;
        atEnd_ = false;
        prefetch_ = std::make_unique<Prefetch>(sheet_, row);
    }

    // Takes batches until the row is whole (a later row has begun, or the
    // part ended), dropping the rows before it.
    void moveTo(int row) {
        if (row > floor_) {
            drop(row);
            floor_ = row;
        }
        while (!atEnd_ && (window_.size() == first_ || window_.back().row <= row)) {
            Batch batch;
            try {
                batch = prefetch_->next();
            } catch (...) {
                prefetch_.reset();  // the next read starts again
                throw;
            }
            atEnd_ = batch.last;
            const auto base = static_cast<std::uint32_t>(texts_.size());
            texts_.append(batch.texts);
            for (Cell cell : batch.cells) {
                if (cell.row < floor_) continue;
                if (cell.kind == Stored::OwnText || cell.kind == Stored::Error) cell.text += base;
                window_.push_back(cell);
            }
        }
    }

    // The window's cells before `first_` belong to rows already passed; they
    // are dropped in one go once they are the greater part.
    void drop(int row) {
        while (first_ < window_.size() && window_[first_].row < row) ++first_;
        if (next_ < first_) next_ = first_;
        if (first_ == 0 || first_ * 2 < window_.size()) return;
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(first_));
        next_ -= first_;
        first_ = 0;
        // The texts of the dropped rows go too.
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
                std::lower_bound(window_.begin() + static_cast<std::ptrdiff_t>(first_), window_.end(),
                                 std::make_pair(row, column),
                                 [&](const Cell& c, const std::pair<int, int>& p) { return before(c, p.first, p.second); }) -
                window_.begin());
        }
        next_ = at;
        if (at >= window_.size() || window_[at].row != row || window_[at].column != column) return nullptr;
        ++next_;
        return &window_[at];
    }

    std::shared_ptr<const SheetPart> sheet_;
    std::unique_ptr<Prefetch> prefetch_;
    bool atEnd_ = true;
    int floor_ = 1;  // rows below it are behind the reading position
    std::vector<Cell> window_;
    std::size_t first_ = 0;  // the first cell of the rows not yet passed
    std::size_t next_ = 0;   // where the next read along a row is likely to be
    std::string texts_;
};

StreamedSheet::StreamedSheet(SheetPart sheet)
    : name_(sheet.name), reading_(std::make_unique<Reading>(std::move(sheet))) {
    reading_->start();
}

StreamedSheet::~StreamedSheet() = default;

CellValue StreamedSheet::value(int row, int column) const {
    if (row < 1 || column < 1 || row > limits::kMaxRows || column > limits::kMaxColumns) return CellValue{};
    return reading_->value(row, column);
}

}  // namespace excel
