/*
 * Reads a .xls workbook stream as a run of records, each a 16-bit type and a 16-bit length
 * followed by that many bytes. readBiffGlobals walks the globals from the first BOF to its EOF. It
 * collects the sheet entries, the active tab, the date system, each XF's format id, the FORMAT
 * codes and the SST segments, then builds the shared-string table and a per-XF flag telling
 * whether that XF shows dates. readBiffSheet starts at a sheet's listed offset and hands each cell
 * record to a SheetData, using the globals' date flags and shared strings. A record whose length
 * runs past the stream's end throws Error in both readers.
 */
#include "platform/excel/biff_records.h"

#include <algorithm>
#include <cstring>

#include "platform/excel/limits.h"
#include "platform/win/cp437.h"

#include "platform/excel/application.h"
#include "platform/excel/number_format.h"
#include "platform/win/utf8.h"

namespace excel {
namespace {

constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kWindow1 = 0x003D, kDateMode = 0x0022,
                        kBoundSheet = 0x0085, kXf = 0x00E0, kFormat = 0x041E, kFormula = 0x0006,
                        kString = 0x0207, kBoolErr = 0x0205, kDimensions = 0x0200, kWindow2 = 0x023E,
                        kSst = 0x00FC, kContinue = 0x003C, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD,
                        kLabelSst = 0x00FD, kLabel = 0x0204, kRString = 0x00D6;

struct Record {
    std::uint16_t type = 0;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    // Little-endian; a field that would reach past the record's end reads as 0 instead of outside
    // the record, so short records yield zero fields rather than stray bytes.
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
    // Holds a reference to stream, so that string must outlive the reader; at is the byte offset
    // of the next record header.
    Records(const std::string& stream, std::size_t at) : stream_(stream), at_(at) {}
    // The next record; false at the end of the stream.
    bool next(Record& record) {
        // Fewer than four bytes left cannot hold a header and end the walk quietly, while a header
        // whose length overruns the stream throws below.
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

// Characters of a BIFF8 string after its length: a flags byte, then bytes
// (Latin-1) or UTF-16 units. Text past the record's end is cut there.
std::string biff8Chars(const Record& r, std::size_t at, std::size_t count) {
    // at points at the flags byte; for rich text and phonetic flags only their size fields are
    // stepped over here, so the characters are read right after them.
    if (at >= r.size) return {};
    const unsigned flags = r.data[at++];
    if (flags & 0x08) at += 2;  // rich text runs count
    if (flags & 0x04) at += 4;  // phonetic block size
    std::string out;
    // Bit 0x01 picks two-byte units over one-byte characters, and each byte or unit goes to
    // appendUtf8 as one character.
    const bool wide = flags & 0x01;
    for (std::size_t i = 0; i < count; ++i) {
        if (wide) {
            if (at + 2 > r.size) break;
            win::appendUtf8(out, r.u16(at));
            at += 2;
        } else {
            if (at >= r.size) break;
            win::appendUtf8(out, r.data[at++]);
        }
    }
    return out;
}

// BIFF5 strings are bytes of the workbook's code page, nearly always 1252.
std::string biff5Chars(const Record& r, std::size_t at, std::size_t count) {
    std::string out;
    // Stops after count characters or at the record's end, whichever comes first.
    for (std::size_t i = 0; i < count && at + i < r.size; ++i) win::appendUtf8(out, r.data[at + i]);
    return out;
}

// A string with a 16-bit length (FORMAT in BIFF8, STRING).
std::string longString(const Record& r, std::size_t at, int version) {
    // For example, bytes 03 00 give count 3, and the characters (with their flags byte in BIFF8)
    // start two bytes later.
    const std::size_t count = r.u16(at);
    return version == 8 ? biff8Chars(r, at + 2, count) : biff5Chars(r, at + 2, count);
}

// A string with an 8-bit length (sheet names, FORMAT in BIFF5).
std::string shortString(const Record& r, std::size_t at, int version) {
    if (at >= r.size) return {};
    // The length is a single byte, so these strings hold at most 255 characters.
    const std::size_t count = r.data[at];
    return version == 8 ? biff8Chars(r, at + 1, count) : biff5Chars(r, at + 1, count);
}

// The shared string table: an SST record and the CONTINUE records after it.
// A string's characters may break across records; the continuation then
// starts with a fresh flags byte that says whether the rest is 8 or 16 bits.
class SstReader {
public:
    // Keeps pointers into the stream's bytes, which stay valid only while the string given to
    // readBiffGlobals lives.
    void add(const Record& r) { segments_.emplace_back(r.data, r.size); }

    std::shared_ptr<const SharedStrings> strings() {
        auto table = std::make_shared<SharedStrings>();
        SharedStrings& out = *table;
        if (segments_.empty()) return table;
        // Skips the record's first 32-bit field and reads the count of unique strings.
        skip(4);
        const std::uint32_t unique = u32();
        // A count above the limit is refused outright, even though the loop below would also stop
        // at the data's end.
        if (unique > limits::kMaxSharedStrings) throw Error("damaged workbook: too many shared strings");
        // The loop stops early when the segments run out between strings, giving a shorter table;
        // running out inside a string makes byte() throw.
        for (std::uint32_t i = 0; i < unique && !atEnd(); ++i) {
            const std::size_t count = u16();
            const unsigned flags = byte();
            const std::size_t runs = (flags & 0x08) ? u16() : 0;
            const std::size_t extra = (flags & 0x04) ? u32() : 0;
            std::string utf8;
            bool wide = flags & 0x01;
            for (std::size_t c = 0; c < count; ++c) {
                // When the characters reach a segment's end, the next CONTINUE segment begins with
                // its own flags byte, so a string begun in 8-bit form may go on in 16-bit form or
                // the reverse.
                if (offset_ >= segment().second && !atEnd()) {
                    next();
                    wide = byte() & 0x01;  // the continuation's own flags byte
                }
                if (wide) {
                    const unsigned lo = byte();
                    win::appendUtf8(utf8, lo | (byte() << 8));
                } else {
                    win::appendUtf8(utf8, byte());
                }
            }
            // Rich-text runs take 4 bytes each, plus extra bytes of phonetic data; runs 2 and
            // extra 10 skip 18 bytes, across segment boundaries when needed.
            skip(4 * runs + extra);
            // Stored in code page 437, the same conversion that sheets apply to inline text.
            out.append(win::utf8ToCp437(utf8));
        }
        out.shrink();
        return table;
    }

private:
    const std::pair<const unsigned char*, std::size_t>& segment() const { return segments_[index_]; }
    // A segment boundary is not the end; only the last segment's end or a position past all
    // segments is.
    bool atEnd() const { return index_ >= segments_.size() || (index_ + 1 == segments_.size() && offset_ >= segment().second); }
    void next() {
        ++index_;
        offset_ = 0;
    }
    // Steps over used-up and empty segments before reading, and throws only when no segment is
    // left.
    unsigned byte() {
        while (index_ < segments_.size() && offset_ >= segment().second) next();
        if (index_ >= segments_.size()) throw Error("damaged workbook: shared strings cut short");
        return segment().first[offset_++];
    }
    unsigned u16() {
        const unsigned lo = byte();
        return lo | (byte() << 8);
    }
    std::uint32_t u32() {
        const std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }
    void skip(std::size_t n) {
        while (n > 0 && index_ < segments_.size()) {
            // Moves at most what remains of the current segment, then crosses to the next; a skip
            // past the last segment stops without error.
            const std::size_t here = std::min(n, segment().second - offset_);
            offset_ += here;
            n -= here;
            if (n > 0) next();
        }
    }
    std::vector<std::pair<const unsigned char*, std::size_t>> segments_;
    std::size_t index_ = 0, offset_ = 0;
};

// A compact number: 30 bits of integer or of the top of a double, possibly
// to be divided by 100.
double rkValue(std::uint32_t rk) {
    double value;
    // With bit 0x02 set, the upper 30 bits are a signed integer, and shifting the signed value
    // keeps its sign; rk 0x192 gives 100.
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // Otherwise the 30 bits, with the two flag bits cleared, become the high half of a double
        // whose low 32 bits are zero.
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    // Bit 0x01 divides either form by 100, so rk 0x193 gives 1.
    return (rk & 0x01) ? value / 100 : value;
}

// Codes not listed fall back to "#VALUE!".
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

// Only BIFF5 and BIFF8 are accepted, and the version found here chooses the string encoding for
// every later record in this stream and in readBiffSheet.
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
    SstReader sst;
    // True only while the last non-CONTINUE record was the SST, so only the CONTINUE records right
    // after it join the table and any others are dropped.
    bool inSst = false;
    while (records.next(r) && r.type != kEof) {
        if (r.type == kContinue) {
            if (inSst) sst.add(r);
            continue;
        }
        inSst = r.type == kSst;
        switch (r.type) {
            case kSst:
                sst.add(r);
                break;
            case kWindow1:
                // Only the first WINDOW1 counts, and only when it is long enough to hold the field
                // at byte 10.
                if (globals.activeTab < 0 && r.size >= 12) globals.activeTab = r.u16(10);
                break;
            case kDateMode:
                globals.date1904 = r.u16(0) == 1;
                break;
            case kBoundSheet:
                // Byte 0 holds the offset of the sheet's BOF, byte 5 the sheet type and byte 6
                // onward the name.
                globals.sheets.push_back(BiffSheetEntry{shortString(r, 6, globals.version), r.u32(0),
                                                        r.size > 5 ? r.data[5] : 0});
                break;
            case kXf:
                // XF records are numbered by their order, so a position in xfFormats is the XF
                // index that cell records cite; only the format id at byte 2 is kept.
                xfFormats.push_back(r.u16(2));
                break;
            case kFormat:
                formats.emplace_back(r.u16(0), globals.version == 8 ? longString(r, 2, 8) : shortString(r, 2, 5));
                break;
            default:
                break;
        }
    }
    // Built only after the loop, once every CONTINUE segment of the SST has been gathered.
    globals.sharedStrings = sst.strings();
    // An XF counts as a date when its format id is a built-in date format, unless a FORMAT record
    // carries that id; then that record's code decides, and with several such records the last one
    // wins.
    for (int id : xfFormats) {
        bool date = isBuiltInDateFormat(id);
        for (const auto& [formatId, code] : formats)
            if (formatId == id) date = isDateFormatCode(code);
        globals.dateFormats.push_back(date);
    }
    return globals;
}

// With cells null, only the dimensions and window are read, and cell records are passed over.
BiffSheetRecords readBiffSheet(const std::string& stream, const BiffGlobals& globals, std::uint32_t offset,
                               SheetData* cells) {
    BiffSheetRecords sheet;
    Records records(stream, offset);
    Record r;
    if (!records.next(r) || r.type != kBof) throw Error("damaged workbook: sheet does not start where listed");
    int depth = 1;  // charts embedded in the sheet nest their own BOF..EOF
    // A formula whose text result follows in a STRING record.
    int pendingRow = 0, pendingColumn = 0;
    // An XF index beyond the globals' list counts as not a date.
    const auto isDate = [&](std::uint16_t xf) { return xf < globals.dateFormats.size() && globals.dateFormats[xf]; };
    const auto addNumber = [&](int row, int column, std::uint16_t xf, double value) {
        if (isDate(xf))
            cells->addDateSerial(row, column, value);
        else
            cells->addNumber(row, column, value);
    };
    const auto text = [&](std::string utf8) { return win::utf8ToCp437(utf8); };
    // Ends at the EOF matching the sheet's own BOF, or at the stream's end; records inside nested
    // BOF..EOF blocks are skipped by the depth test.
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
        if (r.type == kDimensions) {
            std::uint32_t first, lastExclusive;
            if (globals.version == 8) {
                first = r.u32(0);
                lastExclusive = r.u32(4);
                sheet.dimensionColumns = r.u16(10);
            } else {
                first = r.u16(0);
                lastExclusive = r.u16(2);
                sheet.dimensionColumns = r.u16(6);
            }
            // Stored as the first row and one past the last, both 0-based: first 0 and
            // lastExclusive 10 give rows 1 to 10. An empty range, a reversed one or one past 65536
            // leaves dimensionRows unset.
            if (lastExclusive > first && lastExclusive <= 65536)
                sheet.dimensionRows = std::make_pair(static_cast<int>(first) + 1, static_cast<int>(lastExclusive));
            continue;
        }
        if (r.type == kWindow2) {
            sheet.shown = (r.u16(0) & 0x0400) != 0;
            continue;
        }
        if (r.type == kString) {
            // Fills the cell of the text formula just before it; a STRING record that follows no
            // such formula is ignored, and clearing pendingRow stops a later one from reusing it.
            if (cells && pendingRow > 0)
                cells->addText(pendingRow, pendingColumn, text(longString(r, 0, globals.version)));
            pendingRow = 0;
            continue;
        }
        // Each cell record starts with row, column and XF index in its first six bytes, so shorter
        // records are skipped.
        if (!cells || r.size < 6) continue;
        // Stored 0-based in the record; SheetData takes 1-based positions.
        const int row = r.u16(0) + 1, column = r.u16(2) + 1;
        const std::uint16_t xf = r.u16(4);
        switch (r.type) {
            case kNumber:
                if (r.size >= 14) {
                    double value;
                    std::memcpy(&value, r.data + 6, sizeof value);  // little-endian IEEE, as stored
                    addNumber(row, column, xf, value);
                }
                break;
            case kRk:
                if (r.size >= 10) addNumber(row, column, xf, rkValue(r.u32(6)));
                break;
            case kMulRk:
                // After row and first column come 6-byte entries of XF and RK, and the trailing 2
                // bytes are not read; a 24-byte record yields three cells, at column, column+1 and
                // column+2.
                for (std::size_t at = 4; at + 6 + 2 <= r.size; at += 6)
                    addNumber(row, column + static_cast<int>((at - 4) / 6), r.u16(at), rkValue(r.u32(at + 2)));
                break;
            case kLabelSst: {
                // u32 yields 0 on a short record, and the size test then refuses that record; an
                // index outside the table throws rather than leaving an empty cell.
                const std::uint32_t index = r.u32(6);
                if (r.size < 10 || !globals.sharedStrings || index >= globals.sharedStrings->size())
                    throw Error("damaged workbook: shared string missing");
                cells->addSharedText(row, column, index);
                break;
            }
            case kLabel:
            case kRString:
                cells->addText(row, column, text(longString(r, 6, globals.version)));
                break;
            case kBoolErr:
                if (r.size < 8) break;
                // A nonzero byte 7 marks byte 6 as an error code; zero marks it as a boolean.
                if (r.data[7])
                    cells->addError(row, column, errorText(r.data[6]));
                else
                    cells->addLogical(row, column, r.data[6] != 0);
                break;
            case kFormula: {
                if (r.size < 14) break;
                const unsigned char* result = r.data + 6;
                // Any formula cell cancels a pending text result, so a STRING record pairs only
                // with the formula right before it.
                pendingRow = 0;
                // The 8-byte result is a double unless its last two bytes are both 0xFF; then byte
                // 0 gives the kind and byte 2 the boolean or error code.
                if (result[6] == 0xFF && result[7] == 0xFF) {
                    switch (result[0]) {
                        case 0:  // text, in the next STRING record
                            pendingRow = row;
                            pendingColumn = column;
                            break;
                        case 1:
                            cells->addLogical(row, column, result[2] != 0);
                            break;
                        case 2:
                            cells->addError(row, column, errorText(result[2]));
                            break;
                        case 3:  // the empty text
                            cells->addText(row, column, "");
                            break;
                        default:
                            break;
                    }
                } else {
                    double value;
                    std::memcpy(&value, result, sizeof value);
                    addNumber(row, column, xf, value);
                }
                break;
            }
            default:
                break;
        }
    }
    return sheet;
}

}  // namespace excel
