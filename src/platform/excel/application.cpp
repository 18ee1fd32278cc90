#include "platform/excel/application.h"

#include <vector>

#include "platform/excel/new_workbook.h"
#include "platform/excel/read_guard.h"
#include "platform/excel/read_workbook.h"
#include "platform/excel/workbook_file.h"

namespace excel {
namespace {

// The application reads and writes workbook files itself; there is no
// program to start, so creating it never fails.
class FileApplication : public Application {
public:
    Workbook& open(std::string_view path) override {
        alive();
        return readGuarded("Workbooks.Open", [&]() -> Workbook& {
            auto source = openWorkbookFile(findWorkbookFile(path));
            workbooks_.push_back(std::make_unique<ReadWorkbook>(std::move(source)));
            return *workbooks_.back();
        });
    }

    Workbook& add() override {
        alive();
        workbooks_.push_back(std::make_unique<NewWorkbook>());
        return *workbooks_.back();
    }

    Worksheet& activeSheet() override {
        alive();
        if (workbooks_.empty()) throw Error("ActiveSheet: no workbook is open");
        return workbooks_.back()->activeSheet();
    }

    void setVisible(bool visible) override {
        alive();
        visible_ = visible;
    }
    bool visible() const override { return visible_; }

    // Unsaved workbooks are dropped without asking; the application refuses
    // further calls. Sheets already handed out stay readable until the
    // application object itself goes.
    void quit() override {
        alive();
        quit_ = true;
    }

private:
    void alive() const {
        if (quit_) throw Error("the spreadsheet application has quit");
    }

    std::vector<std::unique_ptr<Workbook>> workbooks_;  // the last one is the active workbook
    bool visible_ = false;
    bool quit_ = false;
};

}  // namespace

std::unique_ptr<Application> Application::create() { return std::make_unique<FileApplication>(); }

}  // namespace excel
