#include "platform/excel/xlsx_sheet_events.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "platform/excel/attribute_index.h"
#include "platform/excel/cell_reference.h"
#include "platform/excel/limits.h"
#include "platform/excel/serial_date.h"
#include "platform/win/cp437.h"
#include "platform/win/utf8.h"

namespace excel {

std::string programText(std::string_view utf8) {
    if (utf8.find("_x") == std::string_view::npos) return win::utf8ToCp437(utf8);
    std::string decoded;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && utf8[i + 6] == '_') {
            unsigned code = 0;
            const auto [end, ec] = std::from_chars(utf8.data() + i + 2, utf8.data() + i + 6, code, 16);
            if (ec == std::errc() && end == utf8.data() + i + 6) {
                win::appendUtf8(decoded, code);
                i += 6;
                continue;
            }
        }
        decoded += utf8[i];
    }
    return win::utf8ToCp437(decoded);
}

namespace {

// A name against a short literal, compared inline (the sheet's elements are
// one to three letters long and come by the million).
template <std::size_t N>
inline bool is(std::string_view name, const char (&literal)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

}  // namespace

SheetEvents::SheetEvents(CellSink& sink, const std::string& sheetName, const std::vector<bool>& dateStyles,
                         bool date1904, std::size_t sharedCount)
    : sink_(sink),
      name_(sheetName),
      dateStyles_(dateStyles),
      date1904_(date1904),
      sharedCount_(sharedCount),
      keepsValues_(sink.keepsValues()) {}

void SheetEvents::startElement(std::string_view name, const XmlAttributes& attributes) {
    if (is(name, "c") && inData_) {
        startCell(attributes);
    } else if (is(name, "v") && inCell_) {
        capture_ = true;
        hasValue_ = true;
    } else if (is(name, "row") && inData_) {
        const auto r = attributeValue(attributes, "r");
        int number = r ? parseIndex(r, -1) : row_ + 1;
        if (number < 1 || number > limits::kMaxRows) throw Error("row number out of range in " + name_);
        row_ = number;
        column_ = 0;
    } else if (is(name, "sheetData")) {
        inData_ = true;
    } else if (is(name, "dimension")) {
        const auto ref = attributeValue(attributes, "ref");
        if (const auto range = ref ? parseRangeReference(*ref) : std::nullopt)
            sink_.declareUsedRows(range->first.row, range->second.row);
    } else if (!inData_) {
        return;
    } else if (inCell_ && is(name, "is")) {
        inInline_ = true;
        hasValue_ = true;
    } else if (inInline_ && is(name, "rPh")) {
        ++phonetic_;
    } else if (inInline_ && is(name, "t") && phonetic_ == 0) {
        capture_ = true;
    }
}

void SheetEvents::endElement(std::string_view name) {
    if (is(name, "c") && inCell_) {
        endCell();
    } else if (is(name, "v") || is(name, "t")) {
        capture_ = false;
    } else if (is(name, "sheetData")) {
        inData_ = false;
    } else if (is(name, "is")) {
        inInline_ = false;
    } else if (is(name, "rPh") && phonetic_ > 0) {
        --phonetic_;
    }
}

void SheetEvents::capture(std::string_view text) {
    if (value_.size() + text.size() > limits::kMaxTextBytes) throw Error("cell value too long in " + name_);
    value_.append(text);
}

void SheetEvents::startCell(const XmlAttributes& attributes) {
    if (row_ == 0) row_ = 1;  // a cell outside any row element
    std::optional<std::string_view> r, t, s;
    for (const XmlAttribute& a : attributes) {
        if (is(a.local, "r")) r = a.value;
        else if (is(a.local, "t")) t = a.value;
        else if (is(a.local, "s")) s = a.value;
    }
    if (r) {
        const auto position = parseCellReference(*r);
        if (!position) throw Error("malformed cell reference \"" + std::string(*r) + "\" in " + name_);
        row_ = position->row;
        column_ = position->column;
    } else {
        ++column_;
        if (column_ > limits::kMaxColumns) throw Error("column out of range in " + name_);
    }
    if (!t || t->size() >= sizeof type_) {
        std::strcpy(type_, t ? "?" : "n");  // an unknown long type reads as a number
    } else {
        std::memcpy(type_, t->data(), t->size());
        type_[t->size()] = '\0';
    }
    style_ = parseIndex(s, 0);
    inCell_ = true;
    hasValue_ = false;
    value_.clear();
}

namespace {

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether a number that does not fit a double is too large for one (rather
// than too small, which reads as zero): the place of its first significant
// digit against the decimal point, moved by its exponent.
bool beyondDouble(std::string_view number) {
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    long long order = 0;
    bool point = false, significant = false;
    for (; i < number.size() && ((number[i] >= '0' && number[i] <= '9') || number[i] == '.'); ++i) {
        if (number[i] == '.') {
            point = true;
        } else if (significant || number[i] != '0') {
            significant = true;
            if (!point) ++order;
        } else if (point) {
            --order;
        }
    }
    if (!significant) return false;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        std::size_t at = i + 1;
        const bool negative = at < number.size() && number[at] == '-';
        if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
        long long exponent = 0;
        const auto [stop, ec] = std::from_chars(number.data() + at, number.data() + number.size(), exponent);
        // (Beyond a quadrillion the exponent alone decides; the digits before
        // it cannot make up for it, and the sum stays far from overflowing.)
        constexpr long long kDecisive = 1'000'000'000'000'000;
        if (ec == std::errc::result_out_of_range || exponent > kDecisive) return !negative;
        order += negative ? -exponent : exponent;
    }
    return order > 0;
}

}  // namespace

std::optional<double> SheetEvents::number() const {
    const char* begin = value_.data();
    const char* end = begin + value_.size();
    while (begin < end && isBlank(*begin)) ++begin;
    while (end > begin && isBlank(end[-1])) --end;
    if (begin < end && *begin == '+') ++begin;
    double v = 0;
    const auto [stop, ec] = std::from_chars(begin, end, v);
    if (stop != end || begin == end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        throw Error("malformed number \"" + value_.substr(0, 40) + "\" in " + name_);
    if (ec == std::errc::result_out_of_range) {
        if (beyondDouble(std::string_view(begin, static_cast<std::size_t>(end - begin)))) return std::nullopt;
        v = *begin == '-' ? -0.0 : 0.0;
    }
    return v;
}

void SheetEvents::endCell() {
    inCell_ = false;
    capture_ = false;
    if (!hasValue_) {
        if (style_ != 0) add(Stored::FormattedEmpty, 0);
        return;
    }
    const std::string_view type(type_);
    if (is(type, "str") || is(type, "inlineStr")) {
        // A formula's empty text result is a value, unlike a missing one.
        add(Stored::OwnText, 0, 0, keepsValues_ ? programText(value_) : std::string());
        return;
    }
    if (std::all_of(value_.begin(), value_.end(), isBlank)) {
        // A formula saved without its result: an empty cell, yet a cell of
        // the sheet's used range.
        add(Stored::FormattedEmpty, 0);
        return;
    }
    if (is(type, "e")) {
        add(Stored::Error, 0, 0, keepsValues_ ? win::utf8ToCp437(value_) : std::string());
        return;
    }
    if (is(type, "d")) {
        addIsoDate();
        return;
    }
    const std::optional<double> value = number();
    if (is(type, "s")) {
        const double index = value.value_or(-1);
        if (index < 0 || index >= 4294967296.0 || index != static_cast<double>(static_cast<std::uint64_t>(index)))
            throw Error("malformed shared string index in " + name_);
        if (index >= static_cast<double>(sharedCount_))
            throw Error("shared string " + std::to_string(static_cast<std::uint64_t>(index)) + " missing in sheet " +
                        name_);
        add(Stored::SharedText, 0, static_cast<std::uint32_t>(index));
    } else if (!value) {
        // The spreadsheet's own error for a number it cannot hold.
        add(Stored::Error, 0, 0, keepsValues_ ? "#NUM!" : "");
    } else if (is(type, "b")) {
        add(Stored::Logical, *value != 0 ? 1 : 0);
    } else {
        add(dateStyle() ? Stored::DateSerial : Stored::Number, *value);
    }
}

namespace {

// An unsigned field of at most `width` digits at text[at], no greater than
// `most`; moves `at` past it.
bool field(std::string_view text, std::size_t& at, int width, int most, int& out) {
    int value = 0, digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < width) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || value > most || (at < text.size() && text[at] >= '0' && text[at] <= '9')) return false;
    out = value;
    return true;
}

// "2016-03-05T18:00:00": the moment as a day count from 30 December 1899.
// The time of day, or its seconds, may be left out; seconds may have a
// fraction; a zone ("Z", "+05:00") may follow the time, and is not applied.
// Every field is checked against its range before it is used, so no value
// in a file can overflow the sum.
std::optional<double> isoMoment(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::size_t at = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    const auto next = [&](char separator) {
        if (at >= text.size() || text[at] != separator) return false;
        ++at;
        return true;
    };
    if (!field(text, at, 4, 9999, y) || !next('-') || !field(text, at, 2, 12, mo) || !next('-') ||
        !field(text, at, 2, 31, d))
        return std::nullopt;
    if (next('T')) {
        if (!field(text, at, 2, 24, h) || !next(':') || !field(text, at, 2, 59, mi)) return std::nullopt;
        if (next(':')) {
            const std::size_t from = at;
            while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.')) ++at;
            const auto [stop, ec] = std::from_chars(text.data() + from, text.data() + at, s);
            if (at == from || ec != std::errc() || stop != text.data() + at || !(s >= 0 && s < 60)) return std::nullopt;
        }
        if (h == 24 && (mi != 0 || s != 0)) return std::nullopt;  // 24:00 ends the day, nothing after it
        int zone = 0;
        if (!next('Z') && (next('+') || next('-')) &&
            (!field(text, at, 2, 14, zone) || (next(':') && !field(text, at, 2, 59, zone))))
            return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    const rt::Date date = rt::Date::fromYmd(y, mo, d);
    if (date.empty()) return std::nullopt;
    static const std::int64_t dayZero = rt::Date::fromYmd(1899, 12, 30).julian();
    return static_cast<double>(date.julian() - dayZero) + ((h * 60 + mi) * 60 + s) / 86400.0;
}

}  // namespace

// Strict-conformance workbooks write dates as ISO text.
void SheetEvents::addIsoDate() {
    const auto moment = isoMoment(value_);
    if (!moment) throw Error("malformed date \"" + value_.substr(0, 40) + "\" in " + name_);
    add(Stored::DateSerial, workbookSerial(*moment, date1904_));
}

}  // namespace excel
