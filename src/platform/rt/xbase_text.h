#pragma once
// xBase's text functions on the program's 8-bit text: upper() changes the
// letters a to z only, trim()/rtrim() drop trailing blanks, ltrim() leading
// ones and alltrim() both.
#include <string>
#include <string_view>

namespace rt {

inline char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperChar(c);
    return out;
}

inline std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerChar(c);
    return out;
}

inline std::string_view rtrimView(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

inline std::string_view ltrimView(std::string_view text) {
    const auto begin = text.find_first_not_of(' ');
    return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

inline std::string rtrim(std::string_view text) { return std::string(rtrimView(text)); }
inline std::string trim(std::string_view text) { return rtrim(text); }
inline std::string ltrim(std::string_view text) { return std::string(ltrimView(text)); }
inline std::string alltrim(std::string_view text) { return std::string(ltrimView(rtrimView(text))); }

// Letter case ignored, a to z only.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i])) return false;
    return true;
}

}  // namespace rt
