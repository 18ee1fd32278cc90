/*
 * Opens an .xlsx package and follows its relationships: the package's "_rels/.rels" leads to the
 * workbook part, whose own relationships lead to each sheet's part, the styles and the shared
 * strings. Each auxiliary part is parsed once by a small XmlEvents class that only collects what
 * it needs, and the results are kept in shared tables. loadSheet hands those tables to the sheet
 * it builds. A sheet whose survey finds its cells in order is streamed, and any other sheet is
 * read whole into SheetData.
 */
#include "platform/excel/xlsx_source.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/excel/attribute_index.h"
#include "platform/excel/cell_reference.h"
#include "platform/excel/limits.h"
#include "platform/excel/number_format.h"
#include "platform/excel/serial_date.h"
#include "platform/excel/sheet_data.h"
#include "platform/excel/xlsx_sheet_events.h"
#include "platform/excel/xlsx_sheet_stream.h"
#include "platform/excel/xml_stream.h"
#include "platform/win/cp437.h"
#include "platform/win/utf8.h"

namespace excel {
namespace {

// The part's bytes go to the reader piece by piece; finish then turns a construct cut at the end,
// or a part with no root element, into an Error.
void parsePart(const ZipPackage& package, const std::string& part, XmlEvents& events) {
    XmlStream xml(events, part);
    package.stream(part, [&](const char* data, std::size_t size) { xml.feed(data, size); });
    xml.finish();
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
std::string relationshipsPartOf(const std::string& part) {
    // A part at the package root has no slash: "book.xml" gives "_rels/book.xml.rels".
    const std::size_t slash = part.rfind('/');
    if (slash == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// A relationship target, relative to the folder of the part that names it.
std::string resolveTarget(const std::string& sourcePart, std::string target) {
    // A leading '/' names a path from the package root; anything else joins the source part's
    // folder.
    std::string path;
    if (!target.empty() && target.front() == '/') {
        path = target.substr(1);
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + target;
    }
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The bound is <= so the segment after the last slash is still taken. Empty segments from "//"
    // or a trailing slash are dropped, and so is "." on its own. Example: "xl/workbook.xml" with
    // "../docProps/a.xml" gives xl, then ".." removes it, then docProps and a.xml, so the result
    // is "docProps/a.xml".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." above the root is dropped instead of failing.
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

// Only "1" and "true" count as set; an absent attribute or any other value reads as false.
bool truthy(std::optional<std::string_view> value) { return value && (*value == "1" || *value == "true"); }

struct Relationship {
    std::string type;
    std::string target;
};

class RelationshipsEvents : public XmlEvents {
public:
    std::map<std::string, Relationship> byId;
    void startElement(std::string_view name, const XmlAttributes& attributes) override {
        if (name != "Relationship") return;
        const auto id = attributeValue(attributes, "Id");
        const auto type = attributeValue(attributes, "Type");
        const auto target = attributeValue(attributes, "Target");
        const auto mode = attributeValue(attributes, "TargetMode");
        // Entries without an Id or Target, or pointing outside the package, are skipped. A
        // repeated Id keeps the later entry.
        if (!id || !target || (mode && *mode == "External")) return;
        byId[std::string(*id)] = Relationship{std::string(type.value_or("")), std::string(*target)};
    }
    void endElement(std::string_view) override {}
};

std::map<std::string, Relationship> readRelationships(const ZipPackage& package, const std::string& part) {
    RelationshipsEvents events;
    // A missing relationships part yields an empty map, not an error.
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
    void startElement(std::string_view name, const XmlAttributes& attributes) override {
        if (name == "workbookPr") {
            date1904 = truthy(attributeValue(attributes, "date1904"));
        } else if (name == "workbookView" && !seenView_) {
            // Only the first workbookView gives the active tab.
            seenView_ = true;
            activeTab = parseIndex(attributeValue(attributes, "activeTab"), 0);
        } else if (name == "sheet") {
            const auto sheetName = attributeValue(attributes, "name");
            // attributeValue compares local names, so the namespaced "r:id" is found as "id". A
            // sheet without a name gets an empty one.
            const auto id = attributeValue(attributes, "id");
            if (!id) throw Error("workbook sheet without relationship");
            sheets.push_back(Sheet{std::string(sheetName.value_or("")), std::string(*id)});
        }
    }
    void endElement(std::string_view) override {}

private:
    bool seenView_ = false;
};

class SharedStringsEvents : public XmlEvents {
public:
    explicit SharedStringsEvents(SharedStrings& out) : out_(out) {}
    void startElement(std::string_view name, const XmlAttributes&) override {
        // Each <si> adds exactly one table entry on its end tag, so entry indexes follow document
        // order, as cells expect.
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
            out_.append(programText(current_));
            inItem_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "t") {
            capture_ = false;
        }
    }
    void text(std::string_view text) override {
        if (!capture_) return;
        // The length is checked before appending, so a string never exceeds kMaxTextBytes.
        if (current_.size() + text.size() > limits::kMaxTextBytes) throw Error("shared string too long");
        current_.append(text);
    }

private:
    SharedStrings& out_;
    std::string current_;
    bool inItem_ = false, capture_ = false;
    int phonetic_ = 0;
};

class StylesEvents : public XmlEvents {
public:
    std::unordered_map<int, std::string> formats;
    std::vector<int> cellFormats;  // number format of each cellXfs entry
    void startElement(std::string_view name, const XmlAttributes& attributes) override {
        if (name == "numFmt") {
            const auto code = attributeValue(attributes, "formatCode");
            // A numFmt without an id is stored under -1. A later numFmt with the same id replaces
            // the earlier one.
            formats[parseIndex(attributeValue(attributes, "numFmtId"), -1)] = std::string(code.value_or(""));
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

}  // namespace

XlsxSource::XlsxSource(const std::filesystem::path& file) : file_(file), package_(file) {
    // This default holds when no officeDocument relationship exists. If there are several, the one
    // with the greatest Id wins, since the map iterates in Id order.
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
    // Sheets keep the workbook's order, and each must resolve through a relationship or opening
    // fails.
    for (const auto& sheet : workbook.sheets) {
        const auto rel = relationships.find(sheet.relationship);
        if (rel == relationships.end()) throw Error("workbook sheet \"" + sheet.name + "\" has no part");
        sheets_.push_back(SheetEntry{programText(sheet.name), resolveTarget(workbookPart, rel->second.target)});
    }
    if (sheets_.empty()) throw Error("workbook without sheets: " + file.string());
    // An active tab beyond the last sheet falls back to the first one.
    active_ = workbook.activeTab < sheetCount() ? workbook.activeTab : 0;

    // Without a styles part, dateStyles_ stays empty and no number is read as a date. Without
    // shared strings, the table stays empty and its size, 0, is passed on.
    if (!stylesPart.empty() && package_.has(stylesPart)) readStyles(stylesPart);
    if (!sharedPart.empty() && package_.has(sharedPart)) readSharedStrings(sharedPart);
}

void XlsxSource::readStyles(const std::string& part) {
    StylesEvents styles;
    parsePart(package_, part, styles);
    auto dateStyles = std::make_shared<std::vector<bool>>();
    dateStyles->reserve(styles.cellFormats.size());
    for (int id : styles.cellFormats) {
        const auto custom = styles.formats.find(id);
        // A custom format code for the id takes precedence over the built-in date ids.
        dateStyles->push_back(custom != styles.formats.end() ? isDateFormatCode(custom->second)
                                                             : isBuiltInDateFormat(id));
    }
    dateStyles_ = std::move(dateStyles);
}

void XlsxSource::readSharedStrings(const std::string& part) {
    auto table = std::make_shared<SharedStrings>();
    SharedStringsEvents events(*table);
    parsePart(package_, part, events);
    table->shrink();
    sharedStrings_ = std::move(table);
}

std::string XlsxSource::sheetName(int index) const { return sheets_.at(static_cast<std::size_t>(index)).name; }

std::unique_ptr<SheetCells> XlsxSource::loadSheet(int index) {
    const SheetEntry& entry = sheets_.at(static_cast<std::size_t>(index));
    // The part carries the shared pointers, so the sheet's reading thread keeps the tables alive
    // on its own.
    SheetPart part{file_, entry.part, entry.name, date1904_, sharedStrings_, dateStyles_};
    // The sheet starts reading its cells ahead while the survey runs.
    auto streamed = std::make_unique<StreamedSheet>(part);
    // The survey reads through package_ on this thread, while the streamed sheet's thread reads a
    // separately opened copy of the file.
    const SheetSurvey survey = surveySheet(package_, part);
    if (survey.inOrder) {
        streamed->setUsedRows(survey.usedRows);
        return streamed;
    }
    // The streamed sheet is released before the part is read again whole. With cells out of order,
    // a later cell may replace an earlier one, which only SheetData handles.
    streamed.reset();
    auto sheet = std::make_unique<SheetData>(entry.name, date1904_, sharedStrings_);
    readSheetPart(package_, part, *sheet);
    // finish runs only after every cell has been added.
    sheet->finish();
    return sheet;
}

}  // namespace excel
