/*
 * Serves rows held in memory to a cursor: pos_ indexes the current row, and bof_ is set only while
 * the row set is empty.
 */
#include <cctype>

#include "platform/ado/ado.h"
#include "platform/rt/xbase_text.h"

namespace ado {

namespace {

bool sameName(std::string_view a, std::string_view b) { return rt::equalsIgnoringCase(a, b); }

}  // namespace

Recordset::Recordset(std::vector<std::string> columns, std::vector<std::vector<Value>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)), bof_(rows_.empty()) {}

void Recordset::MoveFirst() {
    pos_ = 0;
    bof_ = rows_.empty();
}

void Recordset::MoveNext() {
    // The message text is the same one field uses for a read with no current row.
    if (Eof()) throw Error("Either BOF or EOF is True, or the current record has been deleted.");
    ++pos_;
    bof_ = false;
}

const Value& Recordset::field(std::string_view name) const {
    // For an empty row set bof_ holds, so field refuses even before Eof() is consulted.
    if (Eof() || bof_) throw Error("Either BOF or EOF is True, or the current record has been deleted.");
    // Names match ignoring case. When two columns share a name, the first one wins.
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (sameName(columns_[c], name)) return rows_[pos_][c];
    throw Error("Item cannot be found in the collection corresponding to the requested name or ordinal: " + std::string(name));
}

}  // namespace ado
