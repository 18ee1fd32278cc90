#pragma once
// The browse grid's data: the rows of the table open under a name, read
// through that name whenever the grid is drawn. A table that was closed and
// opened again under the name (an import recreates its work table) is taken
// up at the next drawing; a name with no table open gives no rows.
//
// Only the rows drawn are read: a row's texts are read when the view asks for
// them and kept until the next drawing. Reading a row leaves the table's
// current record where it was.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>

#include "platform/dbf/table.h"

namespace kit {

// A column shows either a field of the table through a display picture
// (`field` given), or what `value` makes of the current record.
struct BrowseColumn {
    std::string header;  // program text (code page 437), blanks included
    // The text shown for the table's current record.
    std::function<std::string(const dbf::Table&)> value;
    std::string field{};    // the field's name
    std::string picture{};  // its display picture; empty for none
};

class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    BrowseModel(dbf::WorkAreas& areas, std::string alias, std::vector<BrowseColumn> columns,
                QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Looks at the table under the name again. When it is another table, or
    // its record count changed, the model is reset and true returned. The
    // rows read so far are forgotten in any case.
    bool refresh();

    const std::string& alias() const { return alias_; }
    const std::vector<BrowseColumn>& columns() const { return columns_; }

    // The texts of one row (program text), read now.
    std::vector<std::string> rowTexts(int row) const;
    // The same into `texts`, replacing what it held.
    void readRow(int row, std::vector<std::string>& texts) const;
    // What every text of a field column can hold, place by place (see
    // transformPlaces), known without reading a row; nothing for a column
    // made by code, whose texts only its rows tell.
    std::optional<std::string> columnPlaces(int column) const;
    // The record number behind a row; 0 when there is none.
    std::uint32_t recordOf(int row) const;

private:
    struct Snapshot {
        std::uint64_t generation = 0;  // of the name: a new one for each table opened under it
        std::uint32_t recordCount = 0;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot look() const;
    void rebuildRows(dbf::Table* table);
    const std::vector<QString>& cachedRow(int row) const;

    dbf::WorkAreas& areas_;
    std::string alias_;
    std::vector<BrowseColumn> columns_;
    Snapshot seen_;
    int rows_ = 0;
    // Record numbers of the rows when records marked deleted are hidden
    // among them; empty when row n is record n + 1.
    std::vector<std::uint32_t> records_;
    // The index of each field column's field in the table under the name;
    // -1 for columns made by code and fields the table lacks.
    std::vector<int> fields_;
    mutable std::unordered_map<int, std::vector<QString>> cache_;
};

}  // namespace kit
