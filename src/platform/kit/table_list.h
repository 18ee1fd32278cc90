#pragma once
// A read-only list over a table open under a name: one column per field, in
// field order, headed by the field name; one row per record visible to
// navigation. Moving the list's current row moves the table's current
// record. Rows are striped in two colours; the current row is highlighted
// across its whole width, in one colour pair while the list has the focus and
// another while it has not. No record selector and no scroll bars.
#include <cstdint>
#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTableView>

#include "platform/dbf/table.h"

namespace kit {

struct ColourPair {
    QColor text;
    QColor background;
};

struct TableListColours {
    ColourPair oddRows;        // first, third, fifth ... row
    ColourPair evenRows;       // second, fourth ... row
    ColourPair selectedFocus;  // the current row while the list has the focus
    ColourPair selected;       // the current row while it has not
    ColourPair list;           // the list's own colours, where no row is
};

class TableListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableListModel(dbf::Table& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    std::uint32_t recordOf(int row) const { return records_.at(static_cast<size_t>(row)); }
    int rowOf(std::uint32_t record) const;  // -1 when not listed
    dbf::Table& table() const { return table_; }

private:
    dbf::Table& table_;
    QStringList headers_;
    std::vector<std::uint32_t> records_;
    std::vector<QStringList> rows_;  // the texts, read once
};

class TableList : public QTableView {
    Q_OBJECT
public:
    TableList(dbf::Table& table, const TableListColours& colours, const QFont& font, QWidget* parent = nullptr);

    // Keys go to the handler first; it returns true when it took the key.
    void setKeyHandler(std::function<bool(int key)> handler) { keys_ = std::move(handler); }

    TableListModel& listModel() const { return *model_; }
    const TableListColours& colours() const { return colours_; }
    // The colours a row is drawn in now.
    ColourPair rowColours(int row) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TableListModel* model_;
    TableListColours colours_;
    std::function<bool(int)> keys_;
};

}  // namespace kit
