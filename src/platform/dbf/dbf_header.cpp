/*
 * Converts between DbfHeader and the bytes at the start of a DBF file. parseHeader decodes the 32
 * fixed bytes and the 32-byte field descriptors of an existing file, checks the lengths against
 * each other and caps the record count at what the file size can hold. buildHeader checks a
 * requested field list against dBASE III limits, fills the layout it is given and returns the
 * complete header bytes, using writeFixedHeader for the first 32. Field offsets start at 1 because
 * byte 0 of every record is the deletion flag.
 */
#include "platform/dbf/dbf_header.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/rt/date.h"
#include "platform/rt/xbase_text.h"

namespace dbf {
namespace {

// Little-endian reads: the bytes 0x34, 0x12 give 0x1234.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

using rt::upper;

}  // namespace

// bytes must hold at least the first headerLength bytes of the file, since every descriptor is
// read from them.
DbfHeader parseHeader(const std::vector<std::uint8_t>& bytes, std::uint64_t fileSize) {
    if (bytes.size() < 32) throw Error(Error::Code::Corrupt, "table header too short");
    DbfHeader header;
    const std::uint8_t* p = bytes.data();
    header.version = p[0];
    header.recordCount = u32(p + 4);
    header.headerLength = u16(p + 8);
    header.recordLength = u16(p + 10);
    header.tableFlags = p[28];
    // At least 33 leaves room for the 32 fixed bytes and the 0x0D terminator; staying within bytes
    // keeps the descriptor reads in range, and a record length of at least 1 keeps the division
    // when capping the count below from dividing by zero.
    if (header.headerLength < 33 || header.headerLength > bytes.size() || header.recordLength < 1)
        throw Error(Error::Code::Corrupt, "bad header or record length");

    // Descriptors run from offset 32 up to the slot that starts with 0x0D,
    // never past the header length the file declares.
    int offset = 1;
    // A slot is read only when all 32 of its bytes lie inside the declared header length.
    for (std::size_t slot = 32; slot + 32 <= header.headerLength; slot += 32) {
        const std::uint8_t* d = p + slot;
        if (d[0] == 0x0D) break;
        Field field;
        // The name fills 11 bytes, ending at the first NUL or else using all 11.
        const auto* nameEnd = static_cast<const std::uint8_t*>(std::memchr(d, 0, 11));
        field.name = upper(std::string(reinterpret_cast<const char*>(d), nameEnd ? nameEnd - d : 11));
        field.type = static_cast<char>(std::toupper(d[11]));
        field.width = d[16];
        field.decimals = d[17];
        // Example: d[16] 0x2C and d[17] 0x01 give a width of 0x012C, which is 300.
        if (field.type == 'C' && d[17] != 0 && header.version != 0x30 && header.version != 0x31 &&
            header.version != 0x32) {
            // Clipper-era writers keep long character widths in the decimals byte.
            field.width = d[16] | (d[17] << 8);
            field.decimals = 0;
        }
        // A width of zero would give two fields the same offset.
        if (field.width <= 0) throw Error(Error::Code::Corrupt, "field of no width: " + field.name);
        header.fields.push_back(field);
        header.offsets.push_back(offset);
        offset += field.width;
    }
    // A header longer than 33 bytes may hold no fields only if its first descriptor slot starts
    // with the terminator; for example, a length of 50 whose byte 32 is not 0x0D throws.
    if (header.fields.empty() && header.headerLength > 33 && p[32] != 0x0D)
        throw Error(Error::Code::Corrupt, "no field descriptors");
    // offset ends one past the last field: widths 10 and 5 give 16, so the record length must be
    // at least 16.
    if (offset > header.recordLength) throw Error(Error::Code::Corrupt, "fields wider than the record length");

    // Example: a file of 1000 bytes, header 98 and records of 30 leave 902 bytes, room for 30
    // whole records, so a declared count of 40 becomes 30.
    const std::uint64_t room = fileSize > header.headerLength ? fileSize - header.headerLength : 0;
    header.recordCount = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(header.recordCount, room / header.recordLength));
    return header;
}

// out needs room for 32 bytes; every byte not set here is zero, and the year is stored as years
// after 1900.
void writeFixedHeader(std::uint8_t* out, const DbfHeader& header) {
    std::memset(out, 0, 32);
    out[0] = header.version;
    const rt::Date today = rt::Date::today();
    out[1] = static_cast<std::uint8_t>(today.year() - 1900);
    out[2] = static_cast<std::uint8_t>(today.month());
    out[3] = static_cast<std::uint8_t>(today.day());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(header.recordCount >> (8 * i));
    out[8] = static_cast<std::uint8_t>(header.headerLength);
    out[9] = static_cast<std::uint8_t>(header.headerLength >> 8);
    out[10] = static_cast<std::uint8_t>(header.recordLength);
    out[11] = static_cast<std::uint8_t>(header.recordLength >> 8);
    out[28] = header.tableFlags;
}

// layout is reset and refilled, so a failed build can leave it partly filled.
std::vector<std::uint8_t> buildHeader(const Structure& fields, DbfHeader& layout) {
    if (fields.empty() || fields.size() > 254) throw Error(Error::Code::BadArgument, "a table needs 1 to 254 fields");
    layout = DbfHeader{};
    layout.version = 0x03;
    int offset = 1;
    for (const Field& in : fields) {
        Field field = in;
        field.name = upper(field.name);
        field.type = static_cast<char>(std::toupper(static_cast<unsigned char>(field.type)));
        // Names are limited to 10 characters so the 11-byte slot, zeroed with the rest of the
        // buffer, keeps a terminating NUL.
        bool valid = !field.name.empty() && field.name.size() <= 10;
        switch (field.type) {
            case 'C': valid = valid && field.width >= 1 && field.width <= 254 && field.decimals == 0; break;
            case 'N':
            case 'F':
                // The decimals must leave room for a digit and the point: width 5 allows up to 3
                // decimals, as in 1.234.
                valid = valid && field.width >= 1 && field.width <= 20 && field.decimals >= 0 &&
                        (field.decimals == 0 || field.decimals <= field.width - 2);
                break;
            case 'D': valid = valid && field.width == 8 && field.decimals == 0; break;
            case 'L': valid = valid && field.width == 1 && field.decimals == 0; break;
            default: valid = false;
        }
        if (!valid) throw Error(Error::Code::BadArgument, "field not allowed in a dBASE III table: " + in.name);
        // Names are compared after upper-casing, so "name" and "NAME" count as the same field.
        for (const Field& seen : layout.fields)
            if (seen.name == field.name) throw Error(Error::Code::BadArgument, "field twice: " + in.name);
        layout.fields.push_back(field);
        layout.offsets.push_back(offset);
        offset += field.width;
    }
    if (offset > 0xFFFF) throw Error(Error::Code::BadArgument, "record too long");
    layout.recordLength = static_cast<std::uint16_t>(offset);
    // One field gives 32 + 32 + 1 = 65 bytes; 254 fields give 8161.
    layout.headerLength = static_cast<std::uint16_t>(32 + 32 * fields.size() + 1);

    std::vector<std::uint8_t> bytes(layout.headerLength, 0);
    writeFixedHeader(bytes.data(), layout);
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        std::uint8_t* d = bytes.data() + 32 + 32 * i;
        const Field& field = layout.fields[i];
        std::memcpy(d, field.name.data(), field.name.size());
        d[11] = static_cast<std::uint8_t>(field.type);
        d[16] = static_cast<std::uint8_t>(field.width);
        d[17] = static_cast<std::uint8_t>(field.decimals);
    }
    bytes[layout.headerLength - 1] = 0x0D;
    return bytes;
}

}  // namespace dbf
