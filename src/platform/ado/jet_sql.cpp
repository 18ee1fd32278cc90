#include "platform/ado/jet_sql.h"

#include <cctype>

namespace ado {

namespace {

bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

bool isRightWord(std::string_view text, std::size_t i) {
    static constexpr std::string_view word = "right";
    if (text.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[i + k])) != word[k]) return false;
    return true;
}

// Walks the statement; for each stretch of plain SQL (outside literals, quoted
// names and comments) calls onCode, for everything else copies.
template <typename Out>
void walk(std::string_view text, bool rewrite, Out& out, int& markers) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto copyUntilClosed = [&](char close) {
        // from the opening character through the matching close; a doubled
        // close inside stands for itself
        out += text[i++];
        while (i < n) {
            const char c = text[i++];
            out += c;
            if (c == close) {
                if (close != ']' && i < n && text[i] == close) {
                    out += text[i++];
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '`') {
            copyUntilClosed(c);
        } else if (c == '[') {
            copyUntilClosed(']');
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            while (i < n && text[i] != '\n') out += text[i++];
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? n : end + 2;
            out.append(text.substr(i, stop - i));
            i = stop;
        } else if (c == '?') {
            ++markers;
            out += text[i++];
        } else if (isNameChar(c)) {
            std::size_t j = i;
            while (j < n && isNameChar(text[j])) ++j;
            const std::string_view name = text.substr(i, j - i);
            bool call = false;
            if (rewrite && name.size() == 5 && isRightWord(text, i)) {
                std::size_t k = j;
                while (k < n && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
                call = k < n && text[k] == '(';
            }
            // a name that follows a '.' is a column or table, never the function
            if (call && i > 0 && text[i - 1] == '.') call = false;
            if (call)
                out += "jet_right";
            else
                out.append(name);
            i = j;
        } else {
            out += text[i++];
        }
    }
}

struct Counter {
    template <typename T>
    Counter& operator+=(const T&) { return *this; }
    Counter& append(std::string_view) { return *this; }
};

}  // namespace

SqliteStatement toSqliteStatement(std::string_view jetText) {
    SqliteStatement result;
    result.text.reserve(jetText.size() + 8);
    walk(jetText, true, result.text, result.markers);
    return result;
}

int countMarkers(std::string_view text) {
    Counter sink;
    int markers = 0;
    walk(text, false, sink, markers);
    return markers;
}

}  // namespace ado
