#include "platform/excel/biff_records.h"

#include <cstring>

#include "platform/excel/application.h"
#include "platform/excel/number_format.h"

namespace excel {
namespace {

constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kWindow1 = 0x003D, kDateMode = 0x0022,
                        kBoundSheet = 0x0085, kXf = 0x00E0, kFormat = 0x041E, kFormula = 0x0006,
                        kString = 0x0207, kBoolErr = 0x0205, kDimensions = 0x0200, kWindow2 = 0x023E;

struct Record {
    std::uint16_t type = 0;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::uint16_t u16(std::size_t at) const {
        return at + 2 <= size ? static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)) : 0;
    }
    std::uint32_t u32(std::size_t at) const {
        return at + 4 <= size ? (data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                                 (static_cast<std::uint32_t>(data[at + 3]) << 24))
                              : 0;
    }
};

class Records {
public:
    Records(const std::string& stream, std::size_t at) : stream_(stream), at_(at) {}
    // The next record; false at the end of the stream.
    bool next(Record& record) {
        if (at_ + 4 > stream_.size()) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(stream_.data() + at_);
        record.type = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
        record.size = static_cast<std::size_t>(p[2] | (p[3] << 8));
        if (at_ + 4 + record.size > stream_.size()) throw Error("damaged workbook: record cut short");
        record.data = p + 4;
        at_ += 4 + record.size;
        return true;
    }

private:
    const std::string& stream_;
    std::size_t at_;
};

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Characters of a BIFF8 string after its length: a flags byte, then bytes
// (Latin-1) or UTF-16 units. Text past the record's end is cut there.
std::string biff8Chars(const Record& r, std::size_t at, std::size_t count) {
    if (at >= r.size) return {};
    const unsigned flags = r.data[at++];
    if (flags & 0x08) at += 2;  // rich text runs count
    if (flags & 0x04) at += 4;  // phonetic block size
    std::string out;
    const bool wide = flags & 0x01;
    for (std::size_t i = 0; i < count; ++i) {
        if (wide) {
            if (at + 2 > r.size) break;
            appendUtf8(out, r.u16(at));
            at += 2;
        } else {
            if (at >= r.size) break;
            appendUtf8(out, r.data[at++]);
        }
    }
    return out;
}

// BIFF5 strings are bytes of the workbook's code page, nearly always 1252.
std::string biff5Chars(const Record& r, std::size_t at, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && at + i < r.size; ++i) appendUtf8(out, r.data[at + i]);
    return out;
}

// A string with a 16-bit length (FORMAT in BIFF8, STRING).
std::string longString(const Record& r, std::size_t at, int version) {
    const std::size_t count = r.u16(at);
    return version == 8 ? biff8Chars(r, at + 2, count) : biff5Chars(r, at + 2, count);
}

// A string with an 8-bit length (sheet names, FORMAT in BIFF5).
std::string shortString(const Record& r, std::size_t at, int version) {
    if (at >= r.size) return {};
    const std::size_t count = r.data[at];
    return version == 8 ? biff8Chars(r, at + 1, count) : biff5Chars(r, at + 1, count);
}

const char* errorText(unsigned code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        default: return "#VALUE!";
    }
}

}  // namespace

BiffGlobals readBiffGlobals(const std::string& stream) {
    BiffGlobals globals;
    Records records(stream, 0);
    Record r;
    if (!records.next(r) || r.type != kBof) throw Error("not a BIFF workbook stream");
    const std::uint16_t version = r.u16(0);
    if (version == 0x0600)
        globals.version = 8;
    else if (version == 0x0500)
        globals.version = 5;
    else
        throw Error("unsupported workbook version");
    std::vector<std::pair<int, std::string>> formats;
    std::vector<int> xfFormats;
    while (records.next(r) && r.type != kEof) {
        switch (r.type) {
            case kWindow1:
                if (globals.activeTab < 0 && r.size >= 12) globals.activeTab = r.u16(10);
                break;
            case kDateMode:
                globals.date1904 = r.u16(0) == 1;
                break;
            case kBoundSheet:
                globals.sheets.push_back(BiffSheetEntry{shortString(r, 6, globals.version), r.u32(0),
                                                        r.size > 5 ? r.data[5] : 0});
                break;
            case kXf:
                xfFormats.push_back(r.u16(2));
                break;
            case kFormat:
                formats.emplace_back(r.u16(0), globals.version == 8 ? longString(r, 2, 8) : shortString(r, 2, 5));
                break;
            default:
                break;
        }
    }
    for (int id : xfFormats) {
        bool date = isBuiltInDateFormat(id);
        for (const auto& [formatId, code] : formats)
            if (formatId == id) date = isDateFormatCode(code);
        globals.dateFormats.push_back(date);
    }
    return globals;
}

BiffSheetRecords readBiffSheet(const std::string& stream, const BiffGlobals& globals, std::uint32_t offset) {
    BiffSheetRecords sheet;
    Records records(stream, offset);
    Record r;
    if (!records.next(r) || r.type != kBof) throw Error("damaged workbook: sheet does not start where listed");
    int depth = 1;                     // charts embedded in the sheet nest their own BOF..EOF
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t pendingString = kNone;  // a formula whose text result follows in a STRING record
    auto isDate = [&](std::uint16_t xf) {
        return xf < globals.dateFormats.size() && globals.dateFormats[xf];
    };
    while (depth > 0 && records.next(r)) {
        if (r.type == kBof) {
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            --depth;
            continue;
        }
        if (depth > 1) continue;
        switch (r.type) {
            case kDimensions: {
                std::uint32_t first, lastExclusive;
                int columnsExclusive;
                if (globals.version == 8) {
                    first = r.u32(0);
                    lastExclusive = r.u32(4);
                    columnsExclusive = r.u16(10);
                } else {
                    first = r.u16(0);
                    lastExclusive = r.u16(2);
                    columnsExclusive = r.u16(6);
                }
                if (lastExclusive > first && lastExclusive <= 65536)
                    sheet.dimensionRows = std::make_pair(static_cast<int>(first) + 1, static_cast<int>(lastExclusive));
                sheet.dimensionColumns = columnsExclusive;
                break;
            }
            case kWindow2:
                sheet.shown = (r.u16(0) & 0x0400) != 0;
                break;
            case kBoolErr: {
                if (r.size < 8) break;
                BiffCell cell;
                cell.row = r.u16(0) + 1;
                cell.column = r.u16(2) + 1;
                if (r.data[7]) {
                    cell.kind = BiffCell::Kind::Error;
                    cell.text = errorText(r.data[6]);
                } else {
                    cell.kind = BiffCell::Kind::Logical;
                    cell.number = r.data[6] ? 1 : 0;
                }
                sheet.cells.push_back(std::move(cell));
                break;
            }
            case kFormula: {
                if (r.size < 14) break;
                BiffCell cell;
                cell.row = r.u16(0) + 1;
                cell.column = r.u16(2) + 1;
                const std::uint16_t xf = r.u16(4);
                const unsigned char* result = r.data + 6;
                pendingString = kNone;
                if (result[6] == 0xFF && result[7] == 0xFF) {
                    switch (result[0]) {
                        case 0:  // text, in the next STRING record
                            cell.kind = BiffCell::Kind::Text;
                            sheet.cells.push_back(std::move(cell));
                            pendingString = sheet.cells.size() - 1;
                            break;
                        case 1:
                            cell.kind = BiffCell::Kind::Logical;
                            cell.number = result[2] ? 1 : 0;
                            sheet.cells.push_back(std::move(cell));
                            break;
                        case 2:
                            cell.kind = BiffCell::Kind::Error;
                            cell.text = errorText(result[2]);
                            sheet.cells.push_back(std::move(cell));
                            break;
                        case 3:  // the empty text
                            cell.kind = BiffCell::Kind::Text;
                            sheet.cells.push_back(std::move(cell));
                            break;
                        default:
                            break;
                    }
                } else {
                    double value;
                    std::memcpy(&value, result, sizeof value);  // little-endian IEEE, as the file stores it
                    cell.kind = isDate(xf) ? BiffCell::Kind::DateSerial : BiffCell::Kind::Number;
                    cell.number = value;
                    sheet.cells.push_back(std::move(cell));
                }
                break;
            }
            case kString:
                if (pendingString != kNone) sheet.cells[pendingString].text = longString(r, 0, globals.version);
                pendingString = kNone;
                break;
            default:
                break;
        }
    }
    return sheet;
}

}  // namespace excel
