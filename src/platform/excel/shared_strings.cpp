/*
 * Fills the string table: each append checks the count and byte limits before touching the arena,
 * so a failed append leaves the table unchanged, and shrink then releases spare capacity.
 */
#include "platform/excel/shared_strings.h"

#include "platform/excel/application.h"
#include "platform/excel/limits.h"

namespace excel {

void SharedStrings::append(std::string_view text) {
    if (ends_.size() >= limits::kMaxSharedStrings) throw Error("too many shared strings");
    if (arena_.size() + text.size() > limits::kMaxSharedStringBytes) throw Error("shared strings too large");
    arena_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(arena_.size()));
}

void SharedStrings::shrink() {
    arena_.shrink_to_fit();
    ends_.shrink_to_fit();
}

}  // namespace excel
