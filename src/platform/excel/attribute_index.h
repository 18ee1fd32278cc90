#pragma once
// A row number, style, format or tab index as the package's XML writes it in
// an attribute.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace excel {

// The attribute's whole text as a number of zero or more; `fallback` when the
// attribute is missing, is not all digits or does not fit.
inline int parseIndex(std::optional<std::string_view> text, int fallback) {
    if (!text) return fallback;
    int value = 0;
    const std::string_view s(*text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 0) return fallback;
    return value;
}

}  // namespace excel
