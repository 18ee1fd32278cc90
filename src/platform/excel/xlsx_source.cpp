#include "platform/excel/xlsx_source.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/excel/cell_reference.h"
#include "platform/excel/limits.h"
#include "platform/excel/number_format.h"
#include "platform/excel/serial_date.h"
#include "platform/excel/xml_stream.h"
#include "platform/win/cp437.h"
#include "platform/win/utf8.h"

namespace excel {
namespace {

void parsePart(const ZipPackage& package, const std::string& part, XmlEvents& events) {
    XmlStream xml(events, part);
    package.stream(part, [&](const char* data, std::size_t size) { xml.feed(data, size); });
    xml.finish();
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
std::string relationshipsPartOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    if (slash == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// A relationship target, relative to the folder of the part that names it.
std::string resolveTarget(const std::string& sourcePart, std::string target) {
    std::string path;
    if (!target.empty() && target.front() == '/') {
        path = target.substr(1);
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + target;
    }
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string joined;
    for (const auto& s : segments) joined += (joined.empty() ? "" : "/") + s;
    return joined;
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool truthy(const char* value) {
    return value && (std::string_view(value) == "1" || std::string_view(value) == "true");
}

int parseIndex(const char* text, int fallback) {
    if (!text) return fallback;
    int value = 0;
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 0) return fallback;
    return value;
}

// Workbook texts escape characters XML cannot carry as "_xHHHH_"; the text
// then goes to the program's code page.
std::string programText(const std::string& utf8) {
    if (utf8.find("_x") == std::string::npos) return win::utf8ToCp437(utf8);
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

struct Relationship {
    std::string type;
    std::string target;
};

class RelationshipsEvents : public XmlEvents {
public:
    std::map<std::string, Relationship> byId;
    void startElement(std::string_view name, const char** attributes) override {
        if (name != "Relationship") return;
        const char* id = attributeValue(attributes, "Id");
        const char* type = attributeValue(attributes, "Type");
        const char* target = attributeValue(attributes, "Target");
        const char* mode = attributeValue(attributes, "TargetMode");
        if (!id || !target || (mode && std::string_view(mode) == "External")) return;
        byId[id] = Relationship{type ? type : "", target};
    }
    void endElement(std::string_view) override {}
};

std::map<std::string, Relationship> readRelationships(const ZipPackage& package, const std::string& part) {
    RelationshipsEvents events;
    if (package.has(part)) parsePart(package, part, events);
    return events.byId;
}

class WorkbookEvents : public XmlEvents {
public:
    struct Sheet {
        std::string name, relationship;
    };
    std::vector<Sheet> sheets;
    int activeTab = 0;
    bool date1904 = false;
    void startElement(std::string_view name, const char** attributes) override {
        if (name == "workbookPr") {
            date1904 = truthy(attributeValue(attributes, "date1904"));
        } else if (name == "workbookView" && !seenView_) {
            seenView_ = true;
            activeTab = parseIndex(attributeValue(attributes, "activeTab"), 0);
        } else if (name == "sheet") {
            const char* sheetName = attributeValue(attributes, "name");
            const char* id = attributeValue(attributes, "id");
            if (!id) throw Error("workbook sheet without relationship");
            sheets.push_back(Sheet{sheetName ? sheetName : "", id});
        }
    }
    void endElement(std::string_view) override {}

private:
    bool seenView_ = false;
};

class SharedStringsEvents : public XmlEvents {
public:
    explicit SharedStringsEvents(std::vector<std::string>& out) : out_(out) {}
    void startElement(std::string_view name, const char**) override {
        if (name == "si") {
            inItem_ = true;
            current_.clear();
        } else if (name == "rPh") {
            ++phonetic_;
        } else if (name == "t" && inItem_ && phonetic_ == 0) {
            capture_ = true;
        }
    }
    void endElement(std::string_view name) override {
        if (name == "si") {
            if (out_.size() >= limits::kMaxSharedStrings) throw Error("too many shared strings");
            out_.push_back(programText(current_));
            inItem_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "t") {
            capture_ = false;
        }
    }
    void text(std::string_view text) override {
        if (capture_) current_.append(text);
    }

private:
    std::vector<std::string>& out_;
    std::string current_;
    bool inItem_ = false, capture_ = false;
    int phonetic_ = 0;
};

class StylesEvents : public XmlEvents {
public:
    std::unordered_map<int, std::string> formats;
    std::vector<int> cellFormats;  // number format of each cellXfs entry
    void startElement(std::string_view name, const char** attributes) override {
        if (name == "numFmt") {
            const char* code = attributeValue(attributes, "formatCode");
            formats[parseIndex(attributeValue(attributes, "numFmtId"), -1)] = code ? code : "";
        } else if (name == "cellXfs") {
            inCellXfs_ = true;
        } else if (name == "xf" && inCellXfs_) {
            if (cellFormats.size() >= limits::kMaxCells) throw Error("too many cell formats");
            cellFormats.push_back(parseIndex(attributeValue(attributes, "numFmtId"), 0));
        }
    }
    void endElement(std::string_view name) override {
        if (name == "cellXfs") inCellXfs_ = false;
    }

private:
    bool inCellXfs_ = false;
};

// One worksheet part into its cell store.
class SheetEvents : public XmlEvents {
public:
    SheetEvents(SheetData& sheet, const std::vector<bool>& dateStyles, bool date1904)
        : sheet_(sheet), dateStyles_(dateStyles), date1904_(date1904) {}

    void startElement(std::string_view name, const char** attributes) override {
        if (name == "sheetData") {
            inData_ = true;
        } else if (name == "dimension") {
            const char* ref = attributeValue(attributes, "ref");
            if (const auto range = ref ? parseRangeReference(ref) : std::nullopt)
                sheet_.declareUsedRows(range->first.row, range->second.row);
        } else if (!inData_) {
            return;
        } else if (name == "row") {
            const char* r = attributeValue(attributes, "r");
            int number = r ? parseIndex(r, -1) : row_ + 1;
            if (number < 1 || number > limits::kMaxRows) throw Error("row number out of range in " + sheet_.name());
            row_ = number;
            column_ = 0;
        } else if (name == "c") {
            startCell(attributes);
        } else if (inCell_ && name == "v") {
            capture_ = true;
            hasValue_ = true;
        } else if (inCell_ && name == "is") {
            inInline_ = true;
            hasValue_ = true;
        } else if (inInline_ && name == "rPh") {
            ++phonetic_;
        } else if (inInline_ && name == "t" && phonetic_ == 0) {
            capture_ = true;
        }
    }

    void endElement(std::string_view name) override {
        if (name == "sheetData") {
            inData_ = false;
        } else if (name == "c" && inCell_) {
            endCell();
        } else if (name == "v" || name == "t") {
            capture_ = false;
        } else if (name == "is") {
            inInline_ = false;
        } else if (name == "rPh" && phonetic_ > 0) {
            --phonetic_;
        }
    }

    void text(std::string_view text) override {
        if (capture_) value_.append(text);
    }

private:
    void startCell(const char** attributes) {
        if (row_ == 0) row_ = 1;  // a cell outside any row element
        const char* r = attributeValue(attributes, "r");
        if (r) {
            const auto position = parseCellReference(r);
            if (!position) throw Error(std::string("malformed cell reference \"") + r + "\" in " + sheet_.name());
            row_ = position->row;
            column_ = position->column;
        } else {
            ++column_;
            if (column_ > limits::kMaxColumns) throw Error("column out of range in " + sheet_.name());
        }
        const char* t = attributeValue(attributes, "t");
        type_ = t ? t : "n";
        style_ = parseIndex(attributeValue(attributes, "s"), 0);
        inCell_ = true;
        hasValue_ = false;
        value_.clear();
    }

    double number() const {
        double v = 0;
        const char* begin = value_.data();
        const char* end = begin + value_.size();
        while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
        while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
        if (begin < end && *begin == '+') ++begin;
        const auto [stop, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || stop != end || begin == end)
            throw Error("malformed number \"" + value_.substr(0, 40) + "\" in " + sheet_.name());
        return v;
    }

    bool dateStyle() const {
        return style_ >= 0 && static_cast<std::size_t>(style_) < dateStyles_.size() && dateStyles_[style_];
    }

    void endCell() {
        inCell_ = false;
        capture_ = false;
        if (!hasValue_) {
            if (style_ != 0) sheet_.addFormattedEmpty(row_, column_);
            return;
        }
        if (type_ == "s") {
            const double index = number();
            if (index < 0 || index >= 4294967296.0 || index != static_cast<double>(static_cast<std::uint64_t>(index)))
                throw Error("malformed shared string index in " + sheet_.name());
            sheet_.addSharedText(row_, column_, static_cast<std::uint32_t>(index));
        } else if (type_ == "str" || type_ == "inlineStr") {
            sheet_.addText(row_, column_, programText(value_));
        } else if (type_ == "b") {
            sheet_.addLogical(row_, column_, number() != 0);
        } else if (type_ == "e") {
            sheet_.addError(row_, column_, win::utf8ToCp437(value_));
        } else if (type_ == "d") {
            addIsoDate();
        } else {
            const double v = number();
            if (dateStyle())
                sheet_.addDateSerial(row_, column_, v);
            else
                sheet_.addNumber(row_, column_, v);
        }
    }

    // Strict-conformance workbooks write dates as "2016-03-05T18:00:00".
    void addIsoDate() {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        double s = 0;
        if (std::sscanf(value_.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s) < 3)
            throw Error("malformed date \"" + value_.substr(0, 40) + "\" in " + sheet_.name());
        const rt::Date date = rt::Date::fromYmd(y, mo, d);
        if (date.empty()) throw Error("malformed date \"" + value_.substr(0, 40) + "\" in " + sheet_.name());
        static const std::int64_t dayZero = rt::Date::fromYmd(1899, 12, 30).julian();
        const double moment = static_cast<double>(date.julian() - dayZero) + (h * 3600 + mi * 60 + s) / 86400.0;
        sheet_.addDateSerial(row_, column_, workbookSerial(moment, date1904_));
    }

    SheetData& sheet_;
    const std::vector<bool>& dateStyles_;
    bool date1904_;
    bool inData_ = false, inCell_ = false, inInline_ = false, capture_ = false, hasValue_ = false;
    int phonetic_ = 0;
    int row_ = 0, column_ = 0, style_ = 0;
    std::string type_;
    std::string value_;
};

}  // namespace

XlsxSource::XlsxSource(const std::filesystem::path& file) : package_(file) {
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : readRelationships(package_, "_rels/.rels"))
        if (endsWith(rel.type, "/officeDocument")) workbookPart = resolveTarget("", rel.target);
    if (!package_.has(workbookPart)) throw Error("not a workbook: " + file.string());

    WorkbookEvents workbook;
    parsePart(package_, workbookPart, workbook);
    date1904_ = workbook.date1904;
    const auto relationships = readRelationships(package_, relationshipsPartOf(workbookPart));
    std::string stylesPart, sharedPart;
    for (const auto& [id, rel] : relationships) {
        if (endsWith(rel.type, "/styles")) stylesPart = resolveTarget(workbookPart, rel.target);
        if (endsWith(rel.type, "/sharedStrings")) sharedPart = resolveTarget(workbookPart, rel.target);
    }
    for (const auto& sheet : workbook.sheets) {
        const auto rel = relationships.find(sheet.relationship);
        if (rel == relationships.end()) throw Error("workbook sheet \"" + sheet.name + "\" has no part");
        sheets_.push_back(SheetEntry{programText(sheet.name), resolveTarget(workbookPart, rel->second.target)});
    }
    if (sheets_.empty()) throw Error("workbook without sheets: " + file.string());
    active_ = workbook.activeTab < sheetCount() ? workbook.activeTab : 0;

    if (!stylesPart.empty() && package_.has(stylesPart)) readStyles(stylesPart);
    sharedStrings_ = std::make_shared<std::vector<std::string>>();
    if (!sharedPart.empty() && package_.has(sharedPart)) readSharedStrings(sharedPart);
}

void XlsxSource::readStyles(const std::string& part) {
    StylesEvents styles;
    parsePart(package_, part, styles);
    dateStyles_.reserve(styles.cellFormats.size());
    for (int id : styles.cellFormats) {
        const auto custom = styles.formats.find(id);
        dateStyles_.push_back(custom != styles.formats.end() ? isDateFormatCode(custom->second)
                                                             : isBuiltInDateFormat(id));
    }
}

void XlsxSource::readSharedStrings(const std::string& part) {
    SharedStringsEvents events(*sharedStrings_);
    parsePart(package_, part, events);
}

std::string XlsxSource::sheetName(int index) const { return sheets_.at(static_cast<std::size_t>(index)).name; }

std::unique_ptr<SheetData> XlsxSource::loadSheet(int index) {
    const SheetEntry& entry = sheets_.at(static_cast<std::size_t>(index));
    auto sheet = std::make_unique<SheetData>(entry.name, date1904_, sharedStrings_);
    SheetEvents events(*sheet, dateStyles_, date1904_);
    parsePart(package_, entry.part, events);
    sheet->finish();
    return sheet;
}

}  // namespace excel
