#include "platform/excel/xlsx_sheet_events.h"

#include <charconv>
#include <cstdio>
#include <cstring>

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

double SheetEvents::number() const {
    double v = 0;
    const char* begin = value_.data();
    const char* end = begin + value_.size();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
    if (begin < end && *begin == '+') ++begin;
    const auto [stop, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || stop != end || begin == end)
        throw Error("malformed number \"" + value_.substr(0, 40) + "\" in " + name_);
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
    if (is(type, "s")) {
        const double index = number();
        if (index < 0 || index >= 4294967296.0 || index != static_cast<double>(static_cast<std::uint64_t>(index)))
            throw Error("malformed shared string index in " + name_);
        if (index >= static_cast<double>(sharedCount_))
            throw Error("shared string " + std::to_string(static_cast<std::uint64_t>(index)) + " missing in sheet " +
                        name_);
        add(Stored::SharedText, 0, static_cast<std::uint32_t>(index));
    } else if (is(type, "str") || is(type, "inlineStr")) {
        add(Stored::OwnText, 0, 0, keepsValues_ ? programText(value_) : std::string());
    } else if (is(type, "b")) {
        add(Stored::Logical, number() != 0 ? 1 : 0);
    } else if (is(type, "e")) {
        add(Stored::Error, 0, 0, keepsValues_ ? win::utf8ToCp437(value_) : std::string());
    } else if (is(type, "d")) {
        addIsoDate();
    } else {
        add(dateStyle() ? Stored::DateSerial : Stored::Number, number());
    }
}

// Strict-conformance workbooks write dates as "2016-03-05T18:00:00".
void SheetEvents::addIsoDate() {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    if (std::sscanf(value_.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s) < 3)
        throw Error("malformed date \"" + value_.substr(0, 40) + "\" in " + name_);
    const rt::Date date = rt::Date::fromYmd(y, mo, d);
    if (date.empty()) throw Error("malformed date \"" + value_.substr(0, 40) + "\" in " + name_);
    static const std::int64_t dayZero = rt::Date::fromYmd(1899, 12, 30).julian();
    const double moment = static_cast<double>(date.julian() - dayZero) + (h * 3600 + mi * 60 + s) / 86400.0;
    add(Stored::DateSerial, workbookSerial(moment, date1904_));
}

}  // namespace excel
