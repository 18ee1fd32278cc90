#include "platform/excel/xlsx_sheet_stream.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/excel/limits.h"
#include "platform/excel/part_pipe.h"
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

void readSheetPart(const SheetPart& sheet, CellSink& sink) {
    const auto events = eventsFor(sheet, sink);
    XmlStream xml(*events, sheet.part);
    PartPipe pipe(sheet.package->open(sheet.part), kPiece);
    while (const std::size_t n = pipe.read(xml.room(kPiece))) xml.commit(n);
    xml.commit(0);
    xml.finish();
}

SheetSurvey surveySheet(const SheetPart& sheet) {
    Survey survey(sheet.name);
    readSheetPart(sheet, survey);
    return survey.result();
}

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
    std::size_t bytes() const { return cells.size() * sizeof(Cell) + texts.size(); }
};

// The reading thread: inflates and reads the part from its start, a batch
// of cells per piece, and keeps at most kAhead bytes of batches ahead of the
// sheet, so that reading the XML overlaps with what the caller does with the
// cells, and memory stays bounded. It opens the file on its own, since a
// zip archive cannot serve two threads.
class Prefetch : private CellSink {
public:
    static constexpr std::size_t kAhead = 16u * 1024 * 1024;

    Prefetch(const SheetPart& sheet, int floor) : sheet_(sheet), floor_(floor) {
        worker_ = std::thread(&Prefetch::work, this);
    }
    ~Prefetch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    Prefetch(const Prefetch&) = delete;
    Prefetch& operator=(const Prefetch&) = delete;

    // The next batch, waiting for it; rethrows where the part fails.
    Batch next() {
        Batch batch;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Batches read before a failure come first.
            changed_.wait(lock, [&] { return !ready_.empty() || failure_; });
            if (ready_.empty()) std::rethrow_exception(failure_);
            batch = std::move(ready_.front());
            ready_.pop_front();
            queued_ -= batch.bytes();
        }
        changed_.notify_all();
        return batch;
    }

private:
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

    // Hands the batch over; false when the sheet no longer wants any.
    bool hand(Batch batch) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || queued_ < kAhead; });
        if (stop_) return false;
        queued_ += batch.bytes();
        ready_.push_back(std::move(batch));
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    void work() {
        try {
            readGuarded("Cells", [&] {
                ZipPackage package(sheet_.file);
                PartPipe pipe(package.open(sheet_.part), kPiece);
                const auto events = eventsFor(sheet_, *this);
                XmlStream xml(*events, sheet_.part);
                for (;;) {
                    const std::size_t n = pipe.read(xml.room(kPiece));
                    xml.commit(n);
                    if (n == 0) {
                        xml.finish();
                        filling_.last = true;
                    }
                    const bool last = filling_.last;
                    if (!hand(std::move(filling_))) return;
                    filling_ = Batch{};
                    if (last) return;
                }
            });
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                failure_ = std::current_exception();
            }
            changed_.notify_all();
        }
    }

    const SheetPart& sheet_;
    const int floor_;
    Batch filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    std::size_t queued_ = 0;  // bytes in ready_
    std::exception_ptr failure_;  // the part cannot be read past the last batch
    bool stop_ = false;
    std::thread worker_;
};

// The window over the part: the cells of the rows from `floor_` on that
// have been read, in file order (which the survey found to be sheet order).
class StreamedSheet::Reading {
public:
    explicit Reading(SheetPart sheet) : sheet_(std::move(sheet)) {}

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
            text = sheet_.sharedStrings->at(cell->text);
        return cellValueOf(cell->kind, cell->number, text, sheet_.date1904);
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

    SheetPart sheet_;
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
