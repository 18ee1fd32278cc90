#pragma once
// The browse grid: a read-only grid over the table open under a name, one
// grid row per table row, columns given by a header and a value callback.
// Black text on RGB(241, 244, 245), a solid 1-pixel grey RGB(128, 128, 128)
// line between rows and none between columns, a narrow record selector at
// the left edge and both scroll bars. Each column is about as wide as the
// wider of its header and its texts: a field column's texts by the places its
// field and picture allow, so the last row fits as well as the first without
// any row being read; a column made by code by its first rows.
//
// Selection: a click makes the row current and the only one selected; Ctrl
// with a click adds the row or takes it out; Shift with a click selects from
// the last selected row to the clicked one; Shift with Up or Down extends the
// selection and shrinks it again when moving back; moves without Shift leave
// only the new current row selected. The order in which rows were selected
// is kept: print and export take the selected rows in that order when more
// than one is selected, otherwise every row.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTableView>

#include "platform/kit/browse_model.h"
#include "platform/rt/user_port.h"

namespace kit {

class ReportPrinter;

class BrowseGrid : public QTableView {
    Q_OBJECT
public:
    BrowseGrid(QWidget* parent, dbf::WorkAreas& areas, std::string alias, std::vector<BrowseColumn> columns,
               rt::UserPort& port);
    ~BrowseGrid() override;

    BrowseModel& browseModel() { return *model_; }

    // The rows print and export take, in their order (0-based grid rows).
    std::vector<int> outputRows() const;
    // The selected rows in the order in which they were selected.
    const std::vector<int>& selectionOrder() const { return order_; }

    // Prints through a print preview on the default printer.
    void Report();
    // Copies the rows into a new workbook shown by the spreadsheet program.
    void ToExcel();

    // Where the printout goes (the system's printer unless replaced).
    void setReportPrinter(std::shared_ptr<ReportPrinter> printer);

    // Takes up a table recreated or closed under the name; true when the rows changed.
    bool refreshRows();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void noteSelection(const class QItemSelection& selected, const class QItemSelection& deselected);
    void fitColumns();
    void startOnFirstRow();
    std::vector<std::string> headers() const;
    // Reads the texts of the n-th of `rows` when asked.
    std::function<void(std::size_t, std::vector<std::string>&)> outputRowReader(std::vector<int> rows) const;
    void backOnRow(const QModelIndex& row);

    BrowseModel* model_;
    rt::UserPort& port_;
    std::shared_ptr<ReportPrinter> printer_;
    std::vector<int> order_;
};

}  // namespace kit
