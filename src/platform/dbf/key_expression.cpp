/*
 * Turns xBase key expression text into bytes of a fixed length for each record. The Parser builds
 * a tree of Terms and checks argument types and constant arguments while it records the longest
 * text each term can give. KeyExpression::parse then replaces the simple shapes with a direct
 * reading from the record: a lone numeric or date field becomes an ordered double, and a character
 * field or upper() of one whose width equals the key length is copied. Only other expressions keep
 * the tree, which evaluate walks through appendText into a reused scratch string before cutting or
 * blank-padding the result. searchKey converts search text by the same rules.
 */
#include "platform/dbf/key_expression.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/dbf/number_text.h"
#include "platform/rt/date.h"
#include "platform/rt/xbase_text.h"

namespace dbf {

// Concatenation and every function argument except those of str() and dtos() must be Text; Number
// and Date come only from fields and number literals.
enum class ValueType { Text, Number, Date };

// Field, Literal and NumberLiteral are leaves; every other op reads its operands from args.
enum class Op { Field, Literal, NumberLiteral, Upper, Trim, LTrim, AllTrim, Left, Right, Substr, Str, Dtos, Concat };

// One node of the parsed tree. Each op uses only some members: a field its offset, width and
// decimals; left and right put the count in a; substr puts the 1-based start in a and the count in
// b; str puts the width in a and the decimals in b.
struct KeyExpression::Term {
    Op op = Op::Field;
    ValueType type = ValueType::Text;
    int offset = 0;  // fields: inside the record
    int width = 0;
    int decimals = 0;
    std::string text;   // a text literal
    double number = 0;  // a number literal
    int a = 0, b = 0;   // the constant arguments of left, right, substr and str
    std::vector<Term> args;
    // Text terms only; number and date terms leave it 0. For a new tag it becomes the key length.
    int maxLength = 0;  // the longest text the term can give
};

namespace {

using Term = KeyExpression::Term;

// The longest character key allowed, the widest str() result, and the count substr() uses when
// none is given.
constexpr int kMaxKeyLength = 240;

// A double as 8 bytes whose memcmp order is the numeric order.
void orderedDouble(double value, std::uint8_t* out) {
    // -0.0 is folded into +0.0 so both give one key. Negatives have every bit flipped, so a larger
    // magnitude sorts lower; positives get the sign bit set, so they sort above every negative.
    // The bytes are written most significant first for memcmp. Examples: 1.0 (0x3FF0...) becomes
    // 0xBFF0..., 0.0 becomes 0x8000..., and -1.0 (0xBFF0...) becomes 0x400FFF..., which gives -1 <
    // 0 < 1.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
    bits = (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
}

// ---------------------------------------------------------------- parsing

class Parser {
public:
    Parser(std::string_view text, const Structure& fields, const std::vector<int>& offsets)
        : text_(text), fields_(fields), offsets_(offsets) {}

    // The whole text must be used. A valid expression followed by anything else, as in "name x",
    // fails.
    std::optional<Term> parseAll() {
        std::optional<Term> term = expression();
        skipBlanks();
        if (!term || pos_ != text_.size()) return std::nullopt;
        return term;
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    // Consumes `c` only when it is the next character after blanks; otherwise the position stays
    // after the blanks.
    bool take(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    static bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // Returns an empty string when no identifier starts here. Lowercasing lets function names be
    // compared against lowercase spellings.
    std::string identifier() {
        skipBlanks();
        const std::size_t start = pos_;
        if (pos_ < text_.size() && identStart(text_[pos_]))
            while (pos_ < text_.size() && identChar(text_[pos_])) ++pos_;
        return rt::lower(text_.substr(start, pos_ - start));
    }

    // expression := primary ('+' primary)*: text joined; anything else is not a key we keep.
    std::optional<Term> expression() {
        std::optional<Term> first = primary();
        if (!first) return std::nullopt;
        if (!take('+')) return first;
        Term concat;
        concat.op = Op::Concat;
        concat.type = ValueType::Text;
        concat.args.push_back(std::move(*first));
        do {
            std::optional<Term> next = primary();
            if (!next) return std::nullopt;
            concat.args.push_back(std::move(*next));
        } while (take('+'));
        // Every part must be text, so adding a numeric field or a number fails the whole parse.
        // The parts' lengths add up: C fields of widths 10 and 5 give a maxLength of 15.
        for (const Term& part : concat.args) {
            if (part.type != ValueType::Text) return std::nullopt;
            concat.maxLength += part.maxLength;
        }
        return concat;
    }

    std::optional<Term> primary() {
        skipBlanks();
        if (pos_ >= text_.size()) return std::nullopt;
        const char c = text_[pos_];
        // A parenthesised expression adds no node; the inner term is returned itself.
        if (c == '(') {
            ++pos_;
            std::optional<Term> inner = expression();
            if (!inner || !take(')')) return std::nullopt;
            return inner;
        }
        // The literal runs to the next closing delimiter with no escapes; a literal with no
        // closing delimiter fails.
        if (c == '"' || c == '\'' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = text_.find(close, pos_ + 1);
            if (end == std::string_view::npos) return std::nullopt;
            Term literal;
            literal.op = Op::Literal;
            literal.text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
            literal.maxLength = static_cast<int>(literal.text.size());
            pos_ = end + 1;
            return literal;
        }
        // A minus sign is accepted only at the start of a number literal. The digits and points
        // are read by the tolerant parseNumber, so "1.2.3" gives 1.2 and a lone "-" gives 0.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            const std::size_t start = pos_++;
            while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
                ++pos_;
            Term number;
            number.op = Op::NumberLiteral;
            number.type = ValueType::Number;
            number.number = parseNumber(text_.substr(start, pos_ - start));
            return number;
        }
        std::string name = identifier();
        if (name.empty()) return std::nullopt;
        // A name directly followed by '(' is a function call.
        if (take('(')) return call(name);
        // alias->field and alias.field name the field of this table.
        skipBlanks();
        // The alias in front of "->" or "." is thrown away and the name after it is looked up in
        // this table, so "cust->name" means the field name.
        if (text_.substr(pos_, 2) == "->" || (pos_ < text_.size() && text_[pos_] == '.')) {
            pos_ += text_[pos_] == '.' ? 1 : 2;
            name = identifier();
        }
        return field(name);
    }

    // Finds the first field whose name matches in any letter case. Only C, N, F and D fields of
    // width 8 can be used; any other type or width fails the parse.
    std::optional<Term> field(const std::string& name) {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (!rt::equalsIgnoringCase(fields_[i].name, name)) continue;
            Term term;
            term.op = Op::Field;
            term.offset = offsets_[i];
            term.width = fields_[i].width;
            term.decimals = fields_[i].decimals;
            switch (fields_[i].type) {
                case 'C':
                    term.type = ValueType::Text;
                    term.maxLength = term.width;
                    break;
                case 'N':
                case 'F': term.type = ValueType::Number; break;
                case 'D':
                    if (term.width != 8) return std::nullopt;
                    term.type = ValueType::Date;
                    break;
                default: return std::nullopt;
            }
            return term;
        }
        return std::nullopt;
    }

    // xBase takes a function name shortened to at least its first four letters.
    static bool names(const std::string& name, std::string_view function) {
        // "subs" matches substr and "uppe" matches upper, but the three-letter "upp" does not, and
        // a name longer than the function never matches. str, dtos and trim are compared only
        // exactly.
        return name == function || (name.size() >= 4 && name.size() < function.size() && function.starts_with(name));
    }

    // Only a number literal from 0 to 255 is accepted and truncated: 3.7 gives 3. A field or an
    // expression as the argument fails.
    std::optional<int> constant(const Term& term) {
        if (term.op != Op::NumberLiteral || term.number < 0 || term.number > 255) return std::nullopt;
        return static_cast<int>(term.number);
    }

    // Arguments are full expressions, so calls nest. An empty argument list parses but is rejected
    // below, since every function checks its count.
    std::optional<Term> call(const std::string& name) {
        std::vector<Term> args;
        if (!take(')')) {
            do {
                std::optional<Term> arg = expression();
                if (!arg) return std::nullopt;
                args.push_back(std::move(*arg));
            } while (take(','));
            if (!take(')')) return std::nullopt;
        }
        Term term;
        term.type = ValueType::Text;
        // The first argument must be text and the count must be exact. The count of left() and
        // right() is checked separately by constant().
        const auto textArgument = [&](std::size_t count) {
            return args.size() == count && args[0].type == ValueType::Text;
        };
        if (names(name, "upper")) {
            if (!textArgument(1)) return std::nullopt;
            term.op = Op::Upper;
            term.maxLength = args[0].maxLength;
        } else if (name == "trim" || names(name, "rtrim")) {
            if (!textArgument(1)) return std::nullopt;
            term.op = Op::Trim;
            term.maxLength = args[0].maxLength;
        } else if (names(name, "ltrim")) {
            if (!textArgument(1)) return std::nullopt;
            term.op = Op::LTrim;
            term.maxLength = args[0].maxLength;
        } else if (names(name, "alltrim")) {
            if (!textArgument(1)) return std::nullopt;
            term.op = Op::AllTrim;
            term.maxLength = args[0].maxLength;
        } else if (names(name, "left") || names(name, "right")) {
            if (!textArgument(2)) return std::nullopt;
            const auto count = constant(args[1]);
            if (!count) return std::nullopt;
            // Any accepted spelling of left starts with 'l' and any of right with 'r', so the
            // first letter tells them apart.
            term.op = name[0] == 'l' ? Op::Left : Op::Right;
            term.a = *count;
            term.maxLength = std::min(*count, args[0].maxLength);
        } else if (names(name, "substr")) {
            if (args.size() < 2 || args.size() > 3 || args[0].type != ValueType::Text) return std::nullopt;
            const auto start = constant(args[1]);
            const auto count = args.size() == 3 ? constant(args[2]) : std::optional<int>(kMaxKeyLength);
            if (!start || !count) return std::nullopt;
            term.op = Op::Substr;
            // A start below 1 counts as 1. A 10-wide field with substr(f,4,5) gives 10-4+1=7,
            // clamped to 5; substr(f,12) gives -1, clamped to 0.
            term.a = std::max(*start, 1);
            term.b = *count;
            term.maxLength = std::clamp(args[0].maxLength - term.a + 1, 0, *count);
        } else if (name == "str") {
            // Width defaults to 10 and decimals to 0; the width must be 1 to 240, and it is the
            // term's maxLength.
            if (args.empty() || args.size() > 3 || args[0].type != ValueType::Number) return std::nullopt;
            const auto width = args.size() >= 2 ? constant(args[1]) : std::optional<int>(10);
            const auto decimals = args.size() == 3 ? constant(args[2]) : std::optional<int>(0);
            if (!width || !decimals || *width < 1 || *width > kMaxKeyLength) return std::nullopt;
            term.op = Op::Str;
            term.a = *width;
            term.b = *decimals;
            term.maxLength = *width;
        } else if (name == "dtos") {
            // Only a date field itself is accepted, because evaluation copies its 8 bytes straight
            // from the record.
            if (args.size() != 1 || args[0].type != ValueType::Date || args[0].op != Op::Field) return std::nullopt;
            term.op = Op::Dtos;
            term.maxLength = 8;
        } else {
            return std::nullopt;
        }
        term.args = std::move(args);
        return term;
    }

    std::string_view text_;
    const Structure& fields_;
    const std::vector<int>& offsets_;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------- evaluation

double numberOf(const Term& term, const std::uint8_t* record) {
    // A number term is always a field or a number literal, since every call gives text.
    if (term.op == Op::NumberLiteral) return term.number;
    return parseNumber(std::string_view(reinterpret_cast<const char*>(record + term.offset), term.width));
}

// Appends the text of `term` to `out`.
void appendText(const Term& term, const std::uint8_t* record, std::string& out) {
    // The text is appended after what `out` already holds. `from` marks where this term's part
    // begins, so the changes below touch only that part and never text joined before it.
    const std::size_t from = out.size();
    switch (term.op) {
        case Op::Field: out.append(reinterpret_cast<const char*>(record + term.offset), term.width); return;
        case Op::Literal: out += term.text; return;
        case Op::Concat:
            for (const Term& part : term.args) appendText(part, record, out);
            return;
        case Op::Dtos:
            // The field holds YYYYMMDD already, or blanks for an empty date.
            out.append(reinterpret_cast<const char*>(record + term.args[0].offset), 8);
            return;
        case Op::Str: {
            const auto text = formatNumber(numberOf(term.args[0], record), term.a, term.b);
            // When the number does not fit the width or is not finite, the result is `a`
            // asterisks: str(12345,3) gives "***".
            out += text ? *text : std::string(static_cast<std::size_t>(term.a), '*');
            return;
        }
        default: break;
    }
    // Each remaining op has one text argument: its text is appended first and then changed in
    // place.
    appendText(term.args[0], record, out);
    const std::size_t length = out.size() - from;
    switch (term.op) {
        case Op::Upper:
            for (std::size_t i = from; i < out.size(); ++i) out[i] = rt::upperChar(out[i]);
            break;
        case Op::Trim: out.resize(from + rt::rtrimView(std::string_view(out).substr(from)).size()); break;
        // Erases as many leading characters as the left trim removed.
        case Op::LTrim: out.erase(from, length - rt::ltrimView(std::string_view(out).substr(from)).size()); break;
        case Op::AllTrim:
            out.resize(from + rt::rtrimView(std::string_view(out).substr(from)).size());
            // The right trim runs first, so the left trim measures the part that is already
            // shortened.
            out.erase(from, out.size() - from - rt::ltrimView(std::string_view(out).substr(from)).size());
            break;
        case Op::Left: out.resize(from + std::min<std::size_t>(length, static_cast<std::size_t>(term.a))); break;
        case Op::Right: {
            const std::size_t keep = std::min<std::size_t>(length, static_cast<std::size_t>(term.a));
            // Erases all but the last `a` characters: "ABCDE" with a count of 2 loses 3 and
            // becomes "DE".
            out.erase(from, length - keep);
            break;
        }
        case Op::Substr: {
            // The 1-based start becomes 0-based. For "ABCDEFGHIJ" with substr(4,5), 3 characters
            // are erased and 5 kept, giving "DEFGH"; a start past the end gives empty text.
            const std::size_t start = static_cast<std::size_t>(term.a - 1);
            if (start >= length) {
                out.resize(from);
                break;
            }
            const std::size_t keep = std::min<std::size_t>(length - start, static_cast<std::size_t>(term.b));
            out.erase(from, start);
            out.resize(from + keep);
            break;
        }
        default: break;
    }
}

}  // namespace

std::optional<KeyExpression> KeyExpression::parse(std::string_view text, const Structure& fields,
                                                  const std::vector<int>& offsets, int keyLength) {
    std::optional<Term> term = Parser(text, fields, offsets).parseAll();
    if (!term) return std::nullopt;
    KeyExpression key;
    if (term->type != ValueType::Text) {
        // Numbers and dates index as 8-byte doubles; only as the whole key.
        if (term->op != Op::Field || (keyLength != 0 && keyLength != 8)) return std::nullopt;
        key.kind_ = term->type == ValueType::Number ? Kind::Number : Kind::Date;
        key.offset_ = term->offset;
        key.width_ = term->width;
        key.length_ = 8;
        key.pad_ = 0;
        return key;
    }
    // An existing tag keeps its length; a new one takes the longest possible text, so dtos(d)+name
    // with name C 20 gives 28. A length of 0, as for substr past the field's end, fails.
    key.length_ = keyLength != 0 ? keyLength : term->maxLength;
    if (key.length_ < 1 || key.length_ > kMaxKeyLength) return std::nullopt;
    key.pad_ = ' ';
    // upper(name) with name C 20 becomes a direct upper-casing copy for a new tag. Against an
    // existing tag of length 10, the same expression becomes Expression and is cut to 10.
    const bool wholeField = term->op == Op::Field || (term->op == Op::Upper && term->args[0].op == Op::Field);
    const Term& field = term->op == Op::Field ? *term : (wholeField ? term->args[0] : *term);
    if (wholeField && field.width == key.length_) {
        // A field, or upper() of one, is copied straight from the record.
        key.kind_ = term->op == Op::Field ? Kind::Text : Kind::Upper;
        key.offset_ = field.offset;
        key.width_ = field.width;
        return key;
    }
    key.kind_ = Kind::Expression;
    // Copies of this KeyExpression share one read-only tree.
    key.term_ = std::make_shared<const Term>(std::move(*term));
    return key;
}

void KeyExpression::evaluate(const std::uint8_t* record, std::uint8_t* out) const {
    const std::uint8_t* field = record + offset_;
    switch (kind_) {
        case Kind::Text: std::memcpy(out, field, static_cast<std::size_t>(width_)); break;
        case Kind::Upper:
            // Only the letters a to z: the key is independent of any locale.
            for (int i = 0; i < width_; ++i)
                out[i] = static_cast<std::uint8_t>(rt::upperChar(static_cast<char>(field[i])));
            break;
        case Kind::Number:
            orderedDouble(parseNumber(std::string_view(reinterpret_cast<const char*>(field), width_)), out);
            break;
        case Kind::Date: {
            // The date field's YYYYMMDD text is keyed by its Julian day, so dates sort in calendar
            // order.
            const rt::Date date = rt::Date::fromDtos(std::string_view(reinterpret_cast<const char*>(field), 8));
            orderedDouble(static_cast<double>(date.julian()), out);
            break;
        }
        case Kind::Expression: {
            // Keys of another length than the tag's are cut, or padded with blanks.
            scratch_.clear();
            appendText(*term_, record, scratch_);
            // The result is cut to the key length or padded with blanks: text of 23 bytes in a key
            // of 28 gets 5 blanks.
            const std::size_t n = std::min<std::size_t>(scratch_.size(), static_cast<std::size_t>(length_));
            std::memcpy(out, scratch_.data(), n);
            std::memset(out + n, ' ', static_cast<std::size_t>(length_) - n);
            break;
        }
    }
}

std::vector<std::uint8_t> KeyExpression::searchKey(std::string_view text) const {
    std::vector<std::uint8_t> key;
    switch (kind_) {
        case Kind::Text:
        case Kind::Upper:
        case Kind::Expression:
            // Character search text is taken as given, without upper-casing or padding, so it can
            // be shorter than length().
            key.assign(text.begin(), text.begin() + std::min<std::size_t>(text.size(), length_));
            break;
        case Kind::Number:
            key.resize(8);
            // Search text is read as the tolerant field text and ordered as evaluate orders keys.
            orderedDouble(parseNumber(text), key.data());
            break;
        case Kind::Date:
            key.resize(8);
            orderedDouble(static_cast<double>(rt::Date::fromDtos(text).julian()), key.data());
            break;
    }
    return key;
}

}  // namespace dbf
