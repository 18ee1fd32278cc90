/*
 * Shows a dbf table as a read-only list with a single selection, whose current row moves the
 * table's record pointer. TableListModel reads the records the table's skip passes over once, when
 * it is built, keeping each record number and its field texts, trimmed with rt::rtrim and
 * converted from code page 437. It then puts the table back on its record, so later changes to the
 * table do not reach the list. TableList paints each row through a delegate in the colours
 * rowColours picks, repaints when focus changes so that the selection colour follows it, and
 * offers keys to an optional handler before the default handling.
 */
#include "platform/kit/table_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/rt/xbase_text.h"
#include "platform/win/cp437.h"

namespace kit {
namespace {

QString fromTable(std::string_view text) { return QString::fromStdString(win::cp437ToUtf8(rt::rtrim(text))); }

// Paints each cell in the colours of its row, the text on one line.
class RowColourDelegate : public QStyledItemDelegate {
public:
    explicit RowColourDelegate(TableList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The colours are asked of the list for each row, so the current row and focus decide them
        // at paint time.
        const ColourPair colours = list_->rowColours(index.row());
        painter->save();
        painter->fillRect(option.rect, colours.background);
        painter->setPen(colours.text);
        painter->setFont(option.font);
        // The text is inset 4 pixels on each side.
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    TableList* list_;
};

}  // namespace

TableListModel::TableListModel(dbf::Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
    const dbf::Structure& fields = table.structure();
    for (const auto& field : fields) headers_ << QString::fromStdString(field.name);
    // One pass over the visible records; the table is put back where it stood.
    const std::uint32_t standing = table.recNo();
    for (table.goTop(); !table.eof(); table.skip()) {
        // Each row's record number is kept so that rows map back to records.
        records_.push_back(table.recNo());
        QStringList texts;
        for (int i = 0; i < static_cast<int>(fields.size()); ++i) texts << fromTable(table.getString(i));
        rows_.push_back(std::move(texts));
    }
    // Restores the record that was current before the pass.
    table.go(standing);
}

int TableListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int TableListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TableListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // A column past the row's texts gives an empty string through value().
    return rows_.at(static_cast<size_t>(index.row())).value(index.column());
}

QVariant TableListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return headers_.value(section);
}

int TableListModel::rowOf(std::uint32_t record) const {
    // A linear search; -1 when the record is not listed.
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i] == record) return static_cast<int>(i);
    return -1;
}

TableList::TableList(dbf::Table& table, const TableListColours& colours, const QFont& font, QWidget* parent)
    : QTableView(parent), model_(new TableListModel(table, this)), colours_(colours) {
    setModel(model_);
    setFont(font);
    horizontalHeader()->setFont(font);
    setItemDelegate(new RowColourDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();  // no record selector
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is fixed at the font's height plus 6.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, colours.list.background);
    palette.setColor(QPalette::Text, colours.list.text);
    setPalette(palette);
    // The columns are sized once the font is set and the model is filled.
    resizeColumnsToContents();

    // The table follows the current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // The whole viewport is repainted, because the old and new current rows both
                // change colour.
                if (current.isValid()) model_->table().go(model_->recordOf(current.row()));
                viewport()->update();
            });
    // The list starts on the table's current record, or on its first row.
    int row = model_->rowOf(table.recNo());
    // A record not in the list falls back to the first row; an empty list gets no current row.
    if (row < 0 && model_->rowCount() > 0) row = 0;
    // Set after the connection, so the table is also moved to that row's record.
    if (row >= 0) setCurrentIndex(model_->index(row, 0));
}

ColourPair TableList::rowColours(int row) const {
    // The current row takes the selection colours, the brighter pair only while the list has
    // focus. Other rows alternate, so that row 0, the first one shown, takes the odd-row colours.
    if (currentIndex().isValid() && currentIndex().row() == row) return hasFocus() ? colours_.selectedFocus : colours_.selected;
    return row % 2 == 0 ? colours_.oddRows : colours_.evenRows;
}

void TableList::keyPressEvent(QKeyEvent* event) {
    // A handler that returns true has taken the key, and QTableView never sees it.
    if (keys_ && keys_(event->key())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TableList::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // rowColours depends on hasFocus, so the rows are repainted whenever focus comes or goes.
    viewport()->update();
}

void TableList::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

}  // namespace kit
