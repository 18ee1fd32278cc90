#include "platform/dbf/key_expression.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/dbf/number_text.h"

namespace dbf {
namespace {

std::string squeeze(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A double as 8 bytes whose memcmp order is the numeric order.
void orderedDouble(double value, std::uint8_t* out) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
    bits = (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
}

}  // namespace

std::optional<KeyExpression> KeyExpression::parse(std::string_view text, const Structure& fields,
                                                  const std::vector<int>& offsets) {
    std::string name = squeeze(text);
    bool upper = false;
    if (name.size() > 7 && name.compare(0, 6, "upper(") == 0 && name.back() == ')') {
        upper = true;
        name = name.substr(6, name.size() - 7);
    }
    if (name.empty()) return std::nullopt;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string candidate = fields[i].name;
        for (char& c : candidate) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (candidate != name) continue;
        KeyExpression key;
        key.field_ = static_cast<int>(i);
        key.offset_ = offsets[i];
        key.width_ = fields[i].width;
        switch (fields[i].type) {
            case 'C':
                key.kind_ = upper ? Kind::Upper : Kind::Text;
                key.length_ = key.width_;
                key.pad_ = ' ';
                break;
            case 'N':
            case 'F':
                if (upper) return std::nullopt;
                key.kind_ = Kind::Number;
                key.length_ = 8;
                key.pad_ = 0;
                break;
            case 'D':
                if (upper) return std::nullopt;
                key.kind_ = Kind::Date;
                key.length_ = 8;
                key.pad_ = 0;
                break;
            default: return std::nullopt;
        }
        if (key.length_ > 240) return std::nullopt;
        return key;
    }
    return std::nullopt;
}

void KeyExpression::evaluate(const std::uint8_t* record, std::uint8_t* out) const {
    const std::uint8_t* field = record + offset_;
    switch (kind_) {
        case Kind::Text: std::memcpy(out, field, static_cast<std::size_t>(width_)); break;
        case Kind::Upper:
            // Only the letters a to z: the key is independent of any locale.
            for (int i = 0; i < width_; ++i) {
                const std::uint8_t c = field[i];
                out[i] = (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
            }
            break;
        case Kind::Number:
            orderedDouble(parseNumber(std::string_view(reinterpret_cast<const char*>(field), width_)), out);
            break;
        case Kind::Date: {
            const rt::Date date = rt::Date::fromDtos(std::string_view(reinterpret_cast<const char*>(field), 8));
            orderedDouble(static_cast<double>(date.julian()), out);
            break;
        }
    }
}

std::vector<std::uint8_t> KeyExpression::searchKey(std::string_view text) const {
    std::vector<std::uint8_t> key;
    switch (kind_) {
        case Kind::Text:
        case Kind::Upper:
            key.assign(text.begin(), text.begin() + std::min<std::size_t>(text.size(), length_));
            break;
        case Kind::Number:
            key.resize(8);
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
