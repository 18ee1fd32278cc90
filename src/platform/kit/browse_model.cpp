/*
 * Serves a BrowseModel's rows by reading the table under its alias in the work areas on demand.
 * look takes a Snapshot of the alias's generation and record count. refresh compares it with seen_
 * and, on any difference, resets the model around rebuildRows. rebuildRows maps rows to records,
 * directly when all records are live and otherwise through records_, and resolves field columns to
 * indexes in fields_. data reads through a per-row cache of converted texts that refresh empties.
 * readRow and columnPlaces give nothing while the table differs from the snapshot.
 */
#include "platform/kit/browse_model.h"

#include "platform/kit/field_text.h"
#include "platform/win/cp437.h"

namespace kit {
namespace {

// Rows kept between two drawings; a screen shows far fewer.
constexpr std::size_t kCachedRows = 2048;

// Converts program text from code page 437 to QString through UTF-8.
QString toQt(const std::string& text) { return QString::fromStdString(win::cp437ToUtf8(text)); }

}  // namespace

BrowseModel::BrowseModel(dbf::WorkAreas& areas, std::string alias, std::vector<BrowseColumn> columns,
                         QObject* parent)
    : QAbstractTableModel(parent), areas_(areas), alias_(std::move(alias)), columns_(std::move(columns)) {
    // The snapshot is taken first, so the rows built next belong to the snapshot later refreshes
    // compare against.
    seen_ = look();
    rebuildRows(areas_.get(alias_));
}

// With no table under the name, the result is a default-constructed Snapshot.
BrowseModel::Snapshot BrowseModel::look() const {
    const dbf::Table* table = areas_.get(alias_);
    return table ? Snapshot{areas_.generation(alias_), table->recCount()} : Snapshot{};
}

// With 10 physical records and 8 live ones, records_ gets the 8 record numbers the walk visits.
// With 10 of 10 live, rows_ is 10 and records_ stays empty, so row n is record n + 1.
void BrowseModel::rebuildRows(dbf::Table* table) {
    records_.clear();
    rows_ = 0;
    fields_.assign(columns_.size(), -1);
    if (!table) return;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (!columns_[c].value && !columns_[c].field.empty()) fields_[c] = table->fieldIndex(columns_[c].field);
    const std::uint32_t physical = table->recCount();
    const std::uint32_t live = table->liveCount();
    if (live == physical) {
        rows_ = static_cast<int>(physical);
        return;
    }
    // Some records are hidden: walk the visible ones once, keeping the
    // table's current record.
    const std::uint32_t saved = table->recNo();
    records_.reserve(live);
    for (table->goTop(); !table->eof(); table->skip()) records_.push_back(table->recNo());
    table->go(saved);
    rows_ = static_cast<int>(records_.size());
}

// The cache is emptied even when nothing changed, so each drawing re-reads its rows and picks up
// edits to existing records. Only a new generation or a changed record count resets the model.
bool BrowseModel::refresh() {
    cache_.clear();
    const Snapshot now = look();
    if (now == seen_) return false;
    // Bracketing the rebuild with begin and end reset makes views drop every index and row count
    // they held.
    beginResetModel();
    seen_ = now;
    rebuildRows(areas_.get(alias_));
    endResetModel();
    return true;
}

int BrowseModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int BrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Record numbers start at 1, so 0 serves as "no record" for rows outside 0 to rows_ - 1.
std::uint32_t BrowseModel::recordOf(int row) const {
    if (row < 0 || row >= rows_) return 0;
    return records_.empty() ? static_cast<std::uint32_t>(row) + 1 : records_[static_cast<std::size_t>(row)];
}

std::vector<std::string> BrowseModel::rowTexts(int row) const {
    std::vector<std::string> texts;
    readRow(row, texts);
    return texts;
}

// Moves the table to the row's record, fills one text per column, and puts the record pointer
// back. A column with neither a callback nor a resolved field gets an empty text. With no table,
// an out-of-range row or a changed snapshot, texts stays empty.
void BrowseModel::readRow(int row, std::vector<std::string>& texts) const {
    texts.clear();
    dbf::Table* table = areas_.get(alias_);
    const std::uint32_t record = recordOf(row);
    // A table replaced since the last look is not read by the old row numbers.
    if (!table || record == 0 || look() != seen_) return;
    const std::uint32_t saved = table->recNo();
    table->go(record);
    texts.resize(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const BrowseColumn& column = columns_[c];
        if (column.value)
            texts[c] = column.value(*table);
        else if (fields_[c] >= 0)
            texts[c] = fieldText(*table, fields_[c], column.picture);
    }
    table->go(saved);
}

// Gives nothing for an out-of-range or code column. For a field column whose field or table is
// unavailable, it gives an empty string rather than nothing, so fitColumns sizes that column by
// its header alone without reading rows.
std::optional<std::string> BrowseModel::columnPlaces(int column) const {
    if (column < 0 || column >= columnCount()) return std::nullopt;
    const BrowseColumn& shown = columns_[static_cast<std::size_t>(column)];
    if (shown.value || shown.field.empty()) return std::nullopt;
    const dbf::Table* table = areas_.get(alias_);
    const int field = fields_[static_cast<std::size_t>(column)];
    if (!table || field < 0 || look() != seen_) return std::string();  // no text at all
    return fieldPlaces(table->structure()[static_cast<std::size_t>(field)], shown.picture);
}

// Once the cache holds kCachedRows rows it is emptied whole instead of evicting one entry. The
// resize pads a short or empty read to the column count, so data can index any column. A row read
// from a replaced table becomes a row of empty strings.
const std::vector<QString>& BrowseModel::cachedRow(int row) const {
    auto it = cache_.find(row);
    if (it != cache_.end()) return it->second;
    if (cache_.size() >= kCachedRows) cache_.clear();
    std::vector<QString> row_texts;
    for (const std::string& text : rowTexts(row)) row_texts.push_back(toQt(text));
    row_texts.resize(columns_.size());
    return cache_.emplace(row, std::move(row_texts)).first->second;
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    // Bounded by rows_, so indexes left over from before a reset give no data.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columnCount()) return {};
    if (role == Qt::DisplayRole) return cachedRow(index.row())[static_cast<std::size_t>(index.column())];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) return {};
        if (role == Qt::DisplayRole) return toQt(columns_[static_cast<std::size_t>(section)].header);
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }
    // The record selector carries no numbers.
    if (role == Qt::DisplayRole) return QString();
    return {};
}

// Valid cells can be selected but never edited, which matches the grid's NoEditTriggers.
Qt::ItemFlags BrowseModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;  // never editable
}

}  // namespace kit
