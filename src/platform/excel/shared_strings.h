#pragma once
// A workbook's shared string table, read before any sheet: all texts in one
// arena, each found by its end offset, so a table of many short strings costs
// little more than its characters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace excel {

class SharedStrings {
public:
    // Throws Error past the table's bounds (limits.h).
    void append(std::string_view text);
    std::size_t size() const { return ends_.size(); }
    std::string_view at(std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(arena_).substr(begin, ends_[index] - begin);
    }
    void shrink();  // after the last append

private:
    std::string arena_;
    std::vector<std::uint32_t> ends_;
};

}  // namespace excel
