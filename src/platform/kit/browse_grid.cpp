/*
 * Builds the read-only table view over a BrowseModel, styles it, sizes its columns, and runs print
 * and spreadsheet export from it. The constructor installs the record selector and the divider
 * delegate. It wires selection changes to noteSelection, so order_ keeps the sequence in which
 * rows were selected, and it refits the columns and returns to row 0 whenever the model resets.
 * Each viewport paint first asks the model to refresh, so a table swapped under the alias resets
 * the model before anything is drawn. Report and ToExcel both refresh, remember the current index,
 * pick rows through outputRows, feed the texts lazily through outputRowReader, and end in
 * backOnRow.
 */
#include "platform/kit/browse_grid.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include <QEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QStyledItemDelegate>

#include "platform/kit/export_workbook.h"
#include "platform/kit/glyph_widths.h"
#include "platform/kit/report_pages.h"
#include "platform/kit/report_printer.h"
#include "platform/rt/msgalert.h"
#include "platform/win/cp437.h"
#include "platform/win/shell.h"

namespace kit {
namespace {

const QColor kRowBackground(241, 244, 245);
const QColor kRowDivider(128, 128, 128);
// Set as both the minimum and the maximum width of the vertical header, so the selector is exactly
// this wide whatever the font.
constexpr int kRecordSelectorWidth = 14;
constexpr int kCellPadding = 12;  // beside the text, for the column width
// Read only when at least one column has no places to size it by; field columns never cause rows
// to be read.
constexpr int kRowsMeasured = 32;  // rows looked at to size a column made by code
constexpr int kShowMaximized = 3;  // SW_SHOWMAXIMIZED: the spreadsheet comes up maximized

// Row divider style 2: a solid one-pixel grey line under every row.
class RowDividerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the usual cell first, then a line along the bottom edge of every cell, so a row shows
    // one continuous divider. save and restore keep the pen from reaching the next cell's
    // painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QPen(kRowDivider, 1, Qt::SolidLine));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// The record selector: a narrow column at the left edge whose mark points
// at the current row.
class RecordSelector : public QHeaderView {
public:
    RecordSelector(QTableView* grid) : QHeaderView(Qt::Vertical, grid), grid_(grid) {}

protected:
    // Draws a filled right-pointing triangle in the current row's section after the default header
    // painting. For a section 14 wide and 20 tall, h = min(20, 14) * 0.6 = 8.4, so the tip lies
    // 4.2 right of the middle and the base 2.8 left of it, spanning 4.2 above and below.
    void paintEvent(QPaintEvent* event) override {
        QHeaderView::paintEvent(event);
        const int row = grid_->currentIndex().row();
        // The row is -1 when there is no current index; the count check skips a current row left
        // beyond a model that has shrunk.
        if (row < 0 || row >= count()) return;
        const QRect rect(0, sectionViewportPosition(row), viewport()->width(), sectionSize(row));
        // Nothing is drawn when the repainted region misses the current row's section.
        if (!rect.intersects(event->rect())) return;
        const double h = std::min(rect.height(), rect.width()) * 0.6;
        const QPointF middle(rect.center().x() + 0.5, rect.center().y() + 0.5);
        QPainterPath mark;
        mark.moveTo(middle.x() - h / 3, middle.y() - h / 2);
        mark.lineTo(middle.x() + h / 2, middle.y());
        mark.lineTo(middle.x() - h / 3, middle.y() + h / 2);
        mark.closeSubpath();
        // The header's sections are drawn on its viewport, so the mark is painted there on top of
        // them.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(mark, Qt::black);
    }

private:
    QTableView* grid_;
};

// Creates an empty, uniquely named .xlsx file and returns its path, or an empty string on failure.
// mkstemps fills the six X's and keeps the last 5 characters, ".xlsx", as the suffix. The file is
// created, not just named, so the name stays taken until the workbook writer overwrites it.
std::string temporaryWorkbookPath() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    // With no temporary directory, the file goes to the working directory.
    if (ec) folder = ".";
    std::string pattern = (folder / "dalvo-export-XXXXXX.xlsx").string();
    const int fd = mkstemps(pattern.data(), 5);
    // An empty path makes ToExcel report "no temporary file" without writing anything.
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

}  // namespace

// The model is created with the grid as its parent, so it is destroyed with the grid. The printer
// is the system's until setReportPrinter replaces it.
BrowseGrid::BrowseGrid(QWidget* parent, dbf::WorkAreas& areas, std::string alias, std::vector<BrowseColumn> columns,
                       rt::UserPort& port)
    : QTableView(parent),
      model_(new BrowseModel(areas, std::move(alias), std::move(columns), this)),
      port_(port),
      printer_(std::make_shared<SystemReportPrinter>()) {
    setVerticalHeader(new RecordSelector(this));
    setModel(model_);
    setItemDelegate(new RowDividerDelegate(this));
    // Together with the model's flags, which never include ItemIsEditable, this keeps every cell
    // read-only.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QPalette colours = palette();
    // Base and AlternateBase get the same colour, so every row has one background even if
    // alternating colours are turned on.
    colours.setColor(QPalette::Base, kRowBackground);
    colours.setColor(QPalette::AlternateBase, kRowBackground);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);

    // Uniform row heights: nothing is measured row by row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(kRecordSelectorWidth);
    verticalHeader()->setMaximumWidth(kRecordSelectorWidth);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);

    // noteSelection receives every selection change, which keeps order_ in step with the selection
    // model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &BrowseGrid::noteSelection);
    // The selector's mark follows the current row, so its viewport is repainted on each change of
    // the current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { verticalHeader()->viewport()->update(); });
    // A reset makes old row numbers meaningless, so the selection order is dropped. The columns
    // are refitted because field indexes and record counts may have changed, and the cursor goes
    // back to the first row.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        order_.clear();
        fitColumns();
        startOnFirstRow();
    });
    // Also done once here, since the model was built and filled before the reset connection
    // existed.
    fitColumns();
    startOnFirstRow();
}

void BrowseGrid::startOnFirstRow() {
    // The grid starts on the table's first row, highlighted as the current row.
    if (model_->rowCount() > 0) setCurrentIndex(model_->index(0, 0));
}

BrowseGrid::~BrowseGrid() = default;

void BrowseGrid::setReportPrinter(std::shared_ptr<ReportPrinter> printer) { printer_ = std::move(printer); }

// Also empties the model's row cache, whether or not it returns true.
bool BrowseGrid::refreshRows() { return model_->refresh(); }

// If refresh resets the model, this paint is dropped and another one is queued, so the next paint
// draws the rebuilt rows. Otherwise the paint proceeds, and because refresh always empties the
// cache, each drawing reads its visible rows afresh.
bool BrowseGrid::viewportEvent(QEvent* event) {
    // The table is read through its name at each drawing: a table recreated
    // or closed under the name shows from this drawing on.
    if (event->type() == QEvent::Paint && model_->refresh()) {
        viewport()->update();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void BrowseGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Row height and column widths follow the grid's font.
    if (event->type() == QEvent::FontChange) fitColumns();
}

// Home and End keep the current column, or use column 0 when there is none; with 50 rows, End
// lands on row 49. Other actions, and Home or End on an empty model, use the view's own movement.
QModelIndex BrowseGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and the last row, as in a table browse.
    const int rows = model_->rowCount();
    if ((action == MoveHome || action == MoveEnd) && rows > 0) {
        const int column = std::max(0, currentIndex().column());
        return model_->index(action == MoveHome ? 0 : rows - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

// Row height is the font height plus 6. Each column width is the widest of its header, its field's
// places and, for code columns, its first rows, plus kCellPadding. For example, a header 40 pixels
// wide and places measuring 73.2 round up to 74, giving a column 86 wide.
void BrowseGrid::fitColumns() {
    const QFontMetrics metrics(font());
    verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    const int columns = model_->columnCount();
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    const GlyphWidths glyphs(font());
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    std::vector<bool> byCode(static_cast<std::size_t>(columns), false);
    bool measureRows = false;
    for (int c = 0; c < columns; ++c) {
        int& width = widths[static_cast<std::size_t>(c)];
        // Headers are measured with the header's font, while cell texts are measured with the
        // grid's own font.
        width = headerMetrics.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString());
        // A field column's texts are bounded by its field and picture, the
        // last row's as much as the first's.
        if (const std::optional<std::string> places = model_->columnPlaces(c))
            width = std::max(width, static_cast<int>(std::ceil(glyphs.places(*places))));
        else
            measureRows = byCode[static_cast<std::size_t>(c)] = true;
    }
    // A column made by code tells nothing of its texts but through its rows:
    // the first ones size it.
    const int rows = measureRows ? std::min(model_->rowCount(), kRowsMeasured) : 0;
    // The vector is reused for every row, and readRow clears it each time.
    std::vector<std::string> texts;
    for (int r = 0; r < rows; ++r) {
        model_->readRow(r, texts);
        // readRow gives no texts when the table is gone or was replaced, so the column loop is
        // bounded by what came back.
        for (int c = 0; c < columns && c < static_cast<int>(texts.size()); ++c) {
            if (!byCode[static_cast<std::size_t>(c)]) continue;
            // Row texts are code page 437 and are converted before they are measured, just as they
            // are before they are shown.
            const QString shown = QString::fromStdString(win::cp437ToUtf8(texts[static_cast<std::size_t>(c)]));
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], metrics.horizontalAdvance(shown));
        }
    }
    for (int c = 0; c < columns; ++c) setColumnWidth(c, widths[static_cast<std::size_t>(c)] + kCellPadding);
}

// First drops the deselected rows that are no longer selected anywhere, then appends the newly
// selected rows that are not yet listed. Each row therefore appears at most once, in the order it
// was first selected. Selecting 5, then Ctrl-clicking 2 and then 5 again leaves [2]; Ctrl-clicking
// 5 once more gives [2, 5].
void BrowseGrid::noteSelection(const QItemSelection& selected, const QItemSelection& deselected) {
    std::unordered_set<int> gone;
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (!selectionModel()->isRowSelected(row, QModelIndex())) gone.insert(row);
    if (!gone.empty()) std::erase_if(order_, [&](int row) { return gone.count(row) != 0; });
    std::unordered_set<int> present(order_.begin(), order_.end());
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (present.insert(row).second) order_.push_back(row);
}

// With more than one row in the selection order, returns those rows in that order, leaving out any
// at or past the current row count. With order_ [7, 3] and 5 rows, the result is [3]. Otherwise it
// returns every row, from 0 upwards.
std::vector<int> BrowseGrid::outputRows() const {
    const int rows = model_->rowCount();
    std::vector<int> out;
    if (order_.size() > 1) {
        for (int row : order_)
            if (row < rows) out.push_back(row);
        return out;
    }
    out.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) out.push_back(row);
    return out;
}

// Headers come in column order as program text, unconverted, for the report and the workbook.
std::vector<std::string> BrowseGrid::headers() const {
    std::vector<std::string> out;
    for (const BrowseColumn& column : model_->columns()) out.push_back(column.header);
    return out;
}

// Captures the model pointer and the row list by value, so the reader works after the caller's
// list is gone. For an n past the list, texts is left as it was.
std::function<void(std::size_t, std::vector<std::string>&)> BrowseGrid::outputRowReader(std::vector<int> rows) const {
    return [model = model_, rows = std::move(rows)](std::size_t n, std::vector<std::string>& texts) {
        if (n < rows.size()) model->readRow(rows[n], texts);
    };
}

// Restores the current index without touching the selection, which is what NoUpdate does. An index
// that is invalid or past the current row count is skipped. The grid is still repainted and given
// focus.
void BrowseGrid::backOnRow(const QModelIndex& row) {
    if (row.isValid() && row.row() < model_->rowCount()) {
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        scrollTo(row);
    }
    viewport()->update();
    setFocus();
}

// Refreshes first so that the printout shows the table under the name now. The current index is
// taken after the refresh, so it belongs to the model as it is now. An empty table returns without
// a message and without restoring the cursor.
void BrowseGrid::Report() {
    model_->refresh();
    const QModelIndex current = currentIndex();
    if (model_->rowCount() == 0) return;
    std::unique_ptr<QPrinter> printer = printer_->defaultPrinter();
    if (!printer) {
        rt::MSGALERT(port_, "No printer is installed");
        backOnRow(current);
        return;
    }
    std::vector<int> rows = outputRows();
    // The count is taken before rows is moved into the reader.
    const std::size_t count = rows.size();
    ReportDocument document(
        {win::utf8ToCp437(window()->windowTitle().toStdString()), headers(), count, outputRowReader(std::move(rows))});
    document.orient(*printer);
    // Whether or not printing succeeded, the cursor and focus are restored afterwards.
    if (!printer_->previewDocument(*printer, document)) rt::MSGALERT(port_, "The report could not be printed");
    backOnRow(current);
}

// Writes the output rows to a new temporary workbook and opens it. If writing or opening fails,
// the file is removed and a message is shown; if it succeeds, the file is left for the spreadsheet
// program.
void BrowseGrid::ToExcel() {
    model_->refresh();
    const QModelIndex current = currentIndex();
    if (model_->rowCount() == 0) return;
    const std::string file = temporaryWorkbookPath();
    std::vector<int> rows = outputRows();
    const std::size_t count = rows.size();
    // Without a temporary path, the writer is never called and the failure text is set directly.
    const std::string failure = file.empty()
                                    ? std::string("no temporary file")
                                    : writeExportWorkbook(file, {headers(), count, outputRowReader(std::move(rows))});
    // The error_code overload keeps remove from throwing, and any error it reports is ignored.
    std::error_code ec;
    if (!failure.empty()) {
        if (!file.empty()) std::filesystem::remove(file, ec);
        rt::MSGALERT(port_, "The workbook could not be written: " + failure);
    } else if (win::ShellExecute(port_, {0, "open", file, "", "", kShowMaximized}) <= 32) {
        // Nothing on the desktop takes a workbook.
        std::filesystem::remove(file, ec);
        rt::MSGALERT(port_, "No spreadsheet software is installed");
    }
    // Runs after every path except the early return for an empty table.
    backOnRow(current);
}

}  // namespace kit
