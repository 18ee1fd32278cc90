/*
 * Parses an OLE DB connection string into a map from lower-cased keyword to value. Pairs are
 * separated by ';'. An '=' inside a keyword is written doubled. A value can be quoted with ' or ",
 * and the quote is doubled to include it. Malformed text throws Error.
 */
#include "platform/ado/connection_string.h"

#include <cctype>

#include "platform/ado/ado.h"

namespace ado {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::map<std::string, std::string> parseConnectionString(std::string_view text) {
    std::map<std::string, std::string> pairs;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // keyword, up to a single '='
        std::string keyword;
        while (i < n && text[i] != ';') {
            if (text[i] == '=') {
                // For example, "a==b=c" gives keyword "a=b" with value "c".
                if (i + 1 < n && text[i + 1] == '=') {
                    keyword += '=';
                    i += 2;
                    continue;
                }
                break;
            }
            keyword += text[i++];
        }
        // Keywords are lower-cased so lookups such as "provider" ignore case.
        keyword = lower(trimmed(keyword));
        // A keyword with no '=' throws, while an empty segment such as ";;" is skipped.
        if (i >= n || text[i] == ';') {
            // a pair without '=': nothing to keep (an empty one between two semicolons is allowed)
            if (!keyword.empty()) throw Error("Format of the initialization string does not follow the OLE DB connection-string rules (keyword '" + keyword + "' without a value).");
            ++i;
            continue;
        }
        ++i;  // '='
        while (i < n && isBlank(text[i])) ++i;
        std::string value;
        // For example, "Data Source='it''s.mdb'" gives it's.mdb. Blanks and ';' inside the quotes
        // are kept.
        if (i < n && (text[i] == '\'' || text[i] == '"')) {
            const char quote = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed) throw Error("Format of the initialization string does not follow the OLE DB connection-string rules (unclosed quote in the value of '" + keyword + "').");
            while (i < n && isBlank(text[i])) ++i;
            // Only blanks may follow the closing quote before ';' or the end.
            if (i < n && text[i] != ';') throw Error("Format of the initialization string does not follow the OLE DB connection-string rules (text after the quoted value of '" + keyword + "').");
        } else {
            const std::size_t start = i;
            while (i < n && text[i] != ';') ++i;
            // An unquoted value runs to the next ';', so it cannot contain one, and its
            // surrounding blanks are trimmed.
            value = trimmed(text.substr(start, i - start));
        }
        if (i < n) ++i;  // ';'
        // A pair with an empty keyword, such as "=x", is dropped. A repeated keyword keeps its
        // last value.
        if (!keyword.empty()) pairs[keyword] = value;
    }
    return pairs;
}

}  // namespace ado
