/*
 * Rewrites Jet SQL for SQLite in two passes. tokenize cuts the text into tokens whose texts,
 * joined, give back the input exactly. Rewriter then walks the tokens and keeps a state stack,
 * pushed at "(" and popped at ")", to know whether a column stands in a condition or in an ORDER
 * BY or GROUP BY list. A rewrite may read ahead and emit several tokens at once, moving the cursor
 * past them, or queue a replacement for a later token in replacements_. Each '?' it writes records
 * the program's marker number in sources_.
 */
#include "platform/ado/jet_sql.h"

#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <utility>

namespace ado {

namespace {

// Comments are Space as well, so skipping to the next significant token also skips comments.
enum class Kind { Space, Name, QuotedName, Text, Marker, Number, Punct };

// text views the input string, which must outlive the token.
struct Token {
    Kind kind;
    std::string_view text;
    int marker = -1;  // the program's marker number, for a marker
};

// Bytes from 0x80 up count as name characters, so a UTF-8 letter stays inside one Name token.
bool isNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || c == '$' || u >= 0x80;
}

bool isNameChar(char c) { return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Only ASCII letters are folded; texts of different lengths never match.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    for (auto w : words)
        if (sameWord(word, w)) return true;
    return false;
}

struct Tokens {
    std::vector<Token> tokens;
    // Every literal and quoted name is closed. A block comment may run to
    // the end, as the database takes it.
    bool clean = true;
};

// Every branch consumes at least one character before add, so the loop always ends and no
// character is lost.
Tokens tokenize(std::string_view text) {
    Tokens result;
    std::vector<Token>& tokens = result.tokens;
    const std::size_t n = text.size();
    std::size_t i = 0;
    int markers = 0;
    // The token runs from `from` up to the current i, so each branch must move i before calling
    // this.
    auto add = [&](Kind kind, std::size_t from) { tokens.push_back({kind, text.substr(from, i - from)}); };
    // from the opening character through the matching close; a doubled close
    // inside stands for itself
    auto skipQuoted = [&](char close) {
        ++i;
        while (i < n) {
            const char c = text[i++];
            if (c == close) {
                // 'it''s' reads as one Text token because the doubled quote continues it. For a
                // bracketed name the first ']' closes it; there is no doubling.
                if (close != ']' && i < n && text[i] == close) {
                    ++i;
                    continue;
                }
                return;
            }
        }
        // Reached only when the input ends before the close. The token then runs to the end.
        result.clean = false;
    };
    while (i < n) {
        const std::size_t from = i;
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            add(Kind::Space, from);
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            while (i < n && text[i] != '\n') ++i;
            add(Kind::Space, from);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            // An open block comment takes the rest of the text and does not clear clean.
            i = end == std::string_view::npos ? n : end + 2;
            add(Kind::Space, from);
        } else if (c == '\'') {
            skipQuoted('\'');
            add(Kind::Text, from);
        } else if (c == '"' || c == '`') {
            skipQuoted(c);
            add(Kind::QuotedName, from);
        } else if (c == '[') {
            skipQuoted(']');
            add(Kind::QuotedName, from);
        } else if (c == '?') {
            ++i;
            add(Kind::Marker, from);
            // Markers are numbered 0, 1, 2… in text order. A '?' inside a literal, name or comment
            // lies within that token and is not counted.
            tokens.back().marker = markers++;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            // Greedy, so "1.5e-3" is one token: the '-' is taken because it follows 'e'. "0x1F" is
            // also one token.
            while (i < n) {
                const char d = text[i];
                if (isNameChar(d) || d == '.') {
                    ++i;
                } else if ((d == '+' || d == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E')) {
                    ++i;
                } else {
                    break;
                }
            }
            add(Kind::Number, from);
        } else if (isNameStart(c)) {
            while (i < n && isNameChar(text[i])) ++i;
            add(Kind::Name, from);
        } else {
            static constexpr std::array<std::string_view, 8> pairs = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
            // A two-character operator from pairs becomes one token, so "<=" is never read as "<"
            // followed by "=".
            i += 1;
            for (auto p : pairs)
                if (text.substr(from, 2) == p) i = from + 2;
            add(Kind::Punct, from);
        }
    }
    return result;
}

// Words after which a condition may begin with a column.
constexpr std::array<std::string_view, 7> kBeforeCondition = {"WHERE", "ON", "HAVING", "AND", "OR", "NOT", "WHEN"};
// Words that end a comparison.
constexpr std::array<std::string_view, 21> kAfterCondition = {
    "AND",  "OR",   "ORDER", "GROUP", "LIMIT", "HAVING", "UNION", "EXCEPT", "INTERSECT", "THEN", "ELSE",
    "END",  "WHEN", "WINDOW", "WHERE", "JOIN", "LEFT",  "INNER", "CROSS",  "NATURAL",   "RETURNING"};
// Words that end an ORDER BY or GROUP BY item.
constexpr std::array<std::string_view, 11> kAfterListItem = {"ASC",   "DESC",  "LIMIT", "HAVING", "UNION", "EXCEPT",
                                                             "INTERSECT", "ORDER", "WINDOW", "NULLS", "OFFSET"};
// Words that are never a column.
constexpr std::array<std::string_view, 24> kNotColumns = {
    "AND",  "OR",    "NOT",    "NULL", "EXISTS", "CASE",  "WHEN",    "THEN",  "ELSE",   "END",   "SELECT",  "WHERE",
    "ON",   "HAVING", "IS",    "IN",   "LIKE",   "GLOB",  "BETWEEN", "TRUE",  "FALSE",  "DISTINCT", "ALL", "BY"};
// Each entry is a single token, since tokenize keeps two-character operators whole.
constexpr std::array<std::string_view, 8> kComparisons = {"=", "==", "<>", "!=", "<", "<=", ">", ">="};

class Rewriter {
public:
    explicit Rewriter(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // markers counts the program's markers. The rewriting may emit more, for example three for one
    // equality.
    SqliteStatement run() {
        SqliteStatement result;
        for (const auto& t : tokens_)
            if (t.kind == Kind::Marker) ++result.markers;
        std::vector<State> stack;
        State state;
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            const Token& t = tokens_[i];
            // A queued replacement (the length argument of right) is written instead of the token
            // and changes no state.
            if (auto it = replacements_.find(i); it != replacements_.end()) {
                out_ += it->second;
                continue;
            }
            if (t.kind == Kind::Marker) {
                emitMarker(t);
                continue;
            }
            if (t.kind == Kind::Punct && t.text == "(") {
                // Inside parentheses the condition flag stays, so "WHERE (a = ?)" is still
                // rewritten. The list flag drops, so arguments of a call in ORDER BY are not
                // collated.
                stack.push_back(state);
                state.list = false;
            } else if (t.kind == Kind::Punct && t.text == ")") {
                // An unmatched ")" leaves the state as it is.
                if (!stack.empty()) {
                    state = stack.back();
                    stack.pop_back();
                }
            } else if (t.kind == Kind::Name) {
                if (isOneOf(t.text, std::array<std::string_view, 3>{"WHERE", "ON", "HAVING"})) {
                    state = {true, false};
                } else if (isOneOf(t.text, std::array<std::string_view, 6>{"SELECT", "SET", "VALUES", "LIMIT", "UNION",
                                                                           "FROM"})) {
                    state = {false, false};
                } else if (isOneOf(t.text, std::array<std::string_view, 2>{"ORDER", "GROUP"}) &&
                           isWord(nextSig(i), "BY")) {
                    state = {false, true};
                } else if (sameWord(t.text, "right") && callsRight(i)) {
                    // callsRight has already written the function name, so "right" itself is not
                    // copied.
                    continue;
                }
            }
            // On success the cursor sits on the value, and the loop resumes after it. Blanks
            // between the column and the value are dropped.
            if (state.condition && startsColumn(i) && rewriteComparison(i)) continue;
            if (state.list && startsColumn(i) && collateListItem(i)) continue;
            out_.append(t.text);
        }
        result.text = std::move(out_);
        result.sources = std::move(sources_);
        return result;
    }

private:
    struct State {
        bool condition = false;  // inside WHERE, ON or HAVING
        bool list = false;       // the items of ORDER BY or GROUP BY
    };

    std::size_t nextSig(std::size_t i) const {
        for (++i; i < tokens_.size(); ++i)
            if (tokens_[i].kind != Kind::Space) return i;
        // Returns tokens_.size() when nothing follows; callers compare against that.
        return tokens_.size();
    }
    std::size_t prevSig(std::size_t i) const {
        while (i-- > 0)
            if (tokens_[i].kind != Kind::Space) return i;
        // Also returns tokens_.size() when nothing precedes.
        return tokens_.size();
    }
    bool isWord(std::size_t i, std::string_view word) const {
        return i < tokens_.size() && tokens_[i].kind == Kind::Name && sameWord(tokens_[i].text, word);
    }
    bool isPunct(std::size_t i, std::string_view p) const {
        return i < tokens_.size() && tokens_[i].kind == Kind::Punct && tokens_[i].text == p;
    }

    void emitMarker(const Token& t) {
        out_ += '?';
        sources_.push_back(t.marker);
    }

    // right(x, n): substr(x, -n) for a whole number n > 0, else jet_right.
    bool callsRight(std::size_t i) {
        // After a "." the word is a qualified name, not the function.
        if (i > 0 && tokens_[i - 1].kind == Kind::Punct && tokens_[i - 1].text == ".") return false;
        const std::size_t open = nextSig(i);
        if (!isPunct(open, "(")) return false;
        int depth = 0;
        std::size_t comma = tokens_.size(), close = tokens_.size();
        int commas = 0;
        // Finds the matching ")" by depth and counts only the commas at the call's own level.
        for (std::size_t k = open; k < tokens_.size(); ++k) {
            if (isPunct(k, "(")) ++depth;
            if (isPunct(k, ")") && --depth == 0) {
                close = k;
                break;
            }
            if (depth == 1 && isPunct(k, ",")) {
                comma = k;
                ++commas;
            }
        }
        std::size_t length = close;
        if (commas == 1 && close < tokens_.size()) {
            length = nextSig(comma);
            // The length must be a lone Number before ")". For example, right(name, 3) keeps
            // length on "3", but right(name, n + 1) gives jet_right.
            if (nextSig(length) != close || tokens_[length].kind != Kind::Number) length = close;
        }
        bool wholePositive = length < close;
        bool nonZero = false;
        if (wholePositive) {
            for (char c : tokens_[length].text) {
                wholePositive = wholePositive && std::isdigit(static_cast<unsigned char>(c));
                nonZero = nonZero || (c >= '1' && c <= '9');
            }
        }
        // right(name, 3) becomes substr(name, -3). A 0, "2.5" or an unclosed call gives
        // jet_right(...) with its arguments unchanged.
        if (wholePositive && nonZero) {
            out_ += "substr";
            replacements_[length] = std::string("-").append(tokens_[length].text);
        } else {
            out_ += "jet_right";
        }
        return true;
    }

    // A column (name, or table.name) at i that begins a condition or a list
    // item; sets columnEnd_ past it.
    bool startsColumn(std::size_t i) {
        const Token& t = tokens_[i];
        if (t.kind != Kind::Name && t.kind != Kind::QuotedName) return false;
        if (t.kind == Kind::Name && isOneOf(t.text, kNotColumns)) return false;
        const std::size_t before = prevSig(i);
        if (before < tokens_.size()) {
            const bool boundary = isPunct(before, "(") || isPunct(before, ",") || isWord(before, "BY") ||
                                  (tokens_[before].kind == Kind::Name && isOneOf(tokens_[before].text, kBeforeCondition));
            if (!boundary) return false;
        }
        std::size_t end = i + 1;
        if (isPunct(end, ".") && end + 1 < tokens_.size() &&
            (tokens_[end + 1].kind == Kind::Name || tokens_[end + 1].kind == Kind::QuotedName))
            end += 2;
        // A name followed by "(" is a call, so it is not taken as a column.
        if (isPunct(end, "(")) return false;  // a function
        // Read only by columnText, rewriteComparison and collateListItem right after this call
        // succeeds.
        columnEnd_ = end;
        return true;
    }

    std::string columnText(std::size_t i) const {
        std::string text;
        // Keeps the column as written, for example "t.name" or "[my col]".
        for (std::size_t k = i; k < columnEnd_; ++k) text.append(tokens_[k].text);
        return text;
    }

    bool endsItem(std::size_t k, bool list) const {
        if (k >= tokens_.size()) return true;
        // Anything else after the value, such as "+ 1" in "a = ? + 1", means the value is part of
        // a larger expression, and nothing is rewritten.
        if (isPunct(k, ")") || isPunct(k, ",") || isPunct(k, ";")) return true;
        if (tokens_[k].kind != Kind::Name) return false;
        return list ? isOneOf(tokens_[k].text, kAfterListItem) : isOneOf(tokens_[k].text, kAfterCondition);
    }

    bool rewriteComparison(std::size_t& i) {
        const std::size_t op = nextSig(columnEnd_ - 1);
        if (op >= tokens_.size() || tokens_[op].kind != Kind::Punct || !isOneOf(tokens_[op].text, kComparisons))
            return false;
        // Only a marker or a text literal is rewritten. A number or another column is left as it
        // is.
        const std::size_t value = nextSig(op);
        if (value >= tokens_.size() || (tokens_[value].kind != Kind::Marker && tokens_[value].kind != Kind::Text))
            return false;
        if (!endsItem(nextSig(value), false)) return false;

        const std::string column = columnText(i);
        const Token& v = tokens_[value];
        auto emitValue = [&] {
            if (v.kind == Kind::Marker)
                emitMarker(v);
            else
                out_.append(v.text);
        };
        const std::string_view comparison = tokens_[op].text;
        // "WHERE a = ?" becomes "(a BETWEEN jet_lo(?) AND jet_hi(?) AND a = ? COLLATE JET)". Its
        // sources become [0, 0, 0], with markers 1.
        if (comparison == "=" || comparison == "==") {
            out_ += '(';
            if (v.kind == Kind::Text) {
                // name = 'abc ' also gets "upper(rtrim(name)) = 'ABC' AND " in front.
                if (auto key = asciiKey(v.text)) out_ += "upper(rtrim(" + column + ")) = " + *key + " AND ";
            }
            out_ += column + " BETWEEN jet_lo(";
            emitValue();
            out_ += ") AND jet_hi(";
            emitValue();
            out_ += ") AND " + column + " = ";
            emitValue();
            out_ += " COLLATE JET)";
        } else {
            // For example "a <> ?" becomes "a <> ? COLLATE JET".
            out_ += column + ' ' + std::string(comparison) + ' ';
            emitValue();
            out_ += " COLLATE JET";
        }
        i = value;
        return true;
    }

    bool collateListItem(std::size_t& i) {
        if (!endsItem(nextSig(columnEnd_ - 1), true)) return false;
        // "ORDER BY name DESC" becomes "name COLLATE JET DESC". Each item of "GROUP BY a, b" is
        // collated, since b follows a comma.
        out_ += columnText(i) + " COLLATE JET";
        // Points at the column's last token, so the loop next handles the token after it.
        i = columnEnd_ - 1;
        return true;
    }

    // A text literal of plain ASCII as upper(rtrim()) gives it, quoted; none
    // for a literal with other characters, whose case SQLite does not fold,
    // nor for one that may read as a number, which a numeric column compares
    // as that number and not as its text.
    static std::optional<std::string> asciiKey(std::string_view literal) {
        if (mayReadAsNumber(literal)) return std::nullopt;
        std::string value;
        // Skips the enclosing quotes and folds a doubled quote to one before upper-casing.
        // 'O''neil' gives O'NEIL, and it is quoted again as 'O''NEIL'.
        for (std::size_t k = 1; k + 1 < literal.size(); ++k) {
            const char c = literal[k];
            if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
            value += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (c == '\'') ++k;  // a doubled quote
        }
        while (!value.empty() && value.back() == ' ') value.pop_back();
        std::string quoted = "'";
        for (char c : value) {
            if (c == '\'') quoted += '\'';
            quoted += c;
        }
        return quoted + "'";
    }

    // Digits with no more than signs, points, exponents and blanks.
    static bool mayReadAsNumber(std::string_view literal) {
        bool digit = false;
        // '12' and ' -1.5e3 ' qualify. 'e' and '' do not, for want of a digit.
        for (char c : literal.substr(1, literal.size() - 2)) {
            if (std::isdigit(static_cast<unsigned char>(c)))
                digit = true;
            else if (!std::isspace(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' && c != 'e' &&
                     c != 'E')
                return false;
        }
        return digit;
    }

    std::vector<Token> tokens_;
    // Filled ahead of the cursor by callsRight, keyed by token index.
    std::map<std::size_t, std::string> replacements_;
    std::string out_;
    // One entry per '?' written, in output order.
    std::vector<int> sources_;
    std::size_t columnEnd_ = 0;
};

}  // namespace

SqliteStatement toSqliteStatement(std::string_view jetText) {
    Tokens tokens = tokenize(jetText);
    // Tokens from an unclean text may end mid-literal, so none of them are rewritten.
    if (!tokens.clean) {
        // A literal or name left open would be copied into every place the
        // rewriting repeats a value; the text goes as it is, for the
        // database to refuse.
        SqliteStatement as = {std::string(jetText), 0, {}};
        for (const auto& t : tokens.tokens)
            if (t.kind == Kind::Marker) ++as.markers;
        return as;
    }
    return Rewriter(std::move(tokens.tokens)).run();
}

// Tokenizing first keeps a '?' inside a literal, name or comment out of the count.
int countMarkers(std::string_view text) {
    int markers = 0;
    for (const auto& t : tokenize(text).tokens)
        if (t.kind == Kind::Marker) ++markers;
    return markers;
}

}  // namespace ado
