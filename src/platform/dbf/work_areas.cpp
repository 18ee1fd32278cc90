#include <algorithm>
#include <cctype>

#include "platform/dbf/table.h"
#include "platform/dbf/table_step.h"
#include "platform/rt/xbase_text.h"

namespace dbf {
namespace {

bool sameAlias(std::string_view a, std::string_view b) { return rt::equalsIgnoringCase(a, b); }

// Error codes of the open failures, as the run-time error report shows them.
int openErrorCode(Error::Code code) {
    switch (code) {
        case Error::Code::Corrupt: return 1012;
        case Error::Code::BadArgument: return 1003;
        default: return 1001;
    }
}

}  // namespace

struct WorkAreas::Area {
    std::string alias;
    std::unique_ptr<Table> table;
    std::uint64_t generation = 0;
};

WorkAreas::WorkAreas(rt::ErrorHandler& errors) : errors_(errors) {}

WorkAreas::~WorkAreas() { closeAll(); }

void WorkAreas::setHideDeleted(bool hide) {
    hideDeleted_ = hide;
    for (const auto& area : areas_) area->table->setHideDeleted(hide);
}

Table* WorkAreas::open(std::string_view alias, const std::filesystem::path& file, const OpenOptions& options) {
    close(alias);
    Table* opened = nullptr;
    rt::retryOrDefault(errors_, [&]() -> std::optional<rt::RuntimeError> {
        try {
            std::unique_ptr<Table> table = Table::open(file, options, errors_);
            table->setHideDeleted(hideDeleted_);
            table->goTop();
            opened = table.get();
            areas_.push_back(std::make_unique<Area>(Area{std::string(alias), std::move(table), ++openings_}));
            current_ = std::string(alias);
            return std::nullopt;
        } catch (const Error& error) {
            // A table held by another program (or not ours to open) is simply not opened.
            if (error.code() == Error::Code::InUse) return std::nullopt;
            return rt::RuntimeError{rt::ErrorKind::Table, "DBFCDX", openErrorCode(error.code()),
                                    error.code() == Error::Code::Corrupt ? "Corruption detected" : "Open error",
                                    file.string() + " (" + error.what() + ")", true, true};
        }
    });
    return opened;
}

Table* WorkAreas::get(std::string_view alias) const {
    for (const auto& area : areas_)
        if (sameAlias(area->alias, alias)) return area->table.get();
    return nullptr;
}

std::uint64_t WorkAreas::generation(std::string_view alias) const {
    for (const auto& area : areas_)
        if (sameAlias(area->alias, alias)) return area->generation;
    return 0;
}

void WorkAreas::close(std::string_view alias) {
    const auto it = std::find_if(areas_.begin(), areas_.end(),
                                 [&](const std::unique_ptr<Area>& area) { return sameAlias(area->alias, alias); });
    if (it == areas_.end()) return;
    writeBack(**it);
    areas_.erase(it);  // releases the table's locks
}

void WorkAreas::closeAll() {
    // The end of the run: nothing is left to report to, each table writes
    // back what it can as it closes.
    areas_.clear();
}

void WorkAreas::writeBack(Area& area) {
    // What the table still holds goes to its files before it closes; a failure
    // is reported: Retry writes again, Default closes without it.
    tableStep(errors_, "close " + area.alias, [&] { area.table->flush(); });
}

void WorkAreas::select(std::string_view alias) { current_ = std::string(alias); }

Table* WorkAreas::current() const { return get(current_); }

}  // namespace dbf
