/*
 * Reads one named stream out of a compound document: a header, an allocation table that links
 * sectors into chains, a directory of 128-byte entries, and a mini allocation table for small
 * streams kept inside the root entry's stream. readCompoundStream loads the whole file, bounded by
 * the size limit, and hands it to Compound. Compound's constructor reads the allocation table
 * first, since every later chain follows it, then the directory and the mini table. stream() finds
 * the entry by name and follows its chain either through the file's sectors or through the mini
 * stream. Every read is bounds-checked and every chain checked for loops, so a damaged file ends
 * in Error.
 */
#include "platform/excel/compound_file.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "platform/excel/application.h"
#include "platform/excel/limits.h"

namespace excel {
namespace {

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;

// Little-endian reads that throw Error instead of reading past the data. The top byte is widened
// first, since shifting an int holding 128 or more left by 24 would overflow it.
std::uint32_t u32(std::string_view data, std::size_t at) {
    if (at + 4 > data.size()) throw Error("damaged workbook: read past the end of the file");
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(std::string_view data, std::size_t at) {
    if (at + 2 > data.size()) throw Error("damaged workbook: read past the end of the file");
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Where a chain's sectors live: the file after its header, or the mini
// stream, and how many sectors of that kind exist. A chain can never hold
// more sectors than there are, so each sector is visited at most once: a
// chain that comes back to a sector is a loop, and a looping file is
// refused before it can make the reader copy the same bytes again and again.
struct SectorSpace {
    std::string_view bytes;
    std::size_t sectorSize;
    bool afterHeader;
    const std::vector<std::uint32_t>& table;
    const char* what;  // for the message

    // Counts sectors, including a cut-short last one. After a 512-byte header, a file of 1636
    // bytes has (1124 + 511) / 512 = 3 sectors. With no bytes past the skip, the count is 0.
    std::size_t count() const {
        const std::size_t skip = afterHeader ? sectorSize : 0;
        return bytes.size() > skip ? (bytes.size() - skip + sectorSize - 1) / sectorSize : 0;
    }
};

class Compound {
public:
    explicit Compound(std::string data) : data_(std::move(data)) {
        static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (data_.size() < 512 || std::memcmp(data_.data(), kSignature, 8) != 0)
            throw Error("not a compound document");
        // The sector size is stored as a power of two: 9 gives 512-byte sectors and 12 gives
        // 4096-byte sectors.
        const int shift = u16(data_, 0x1E);
        if (shift != 9 && shift != 12) throw Error("damaged workbook: bad sector size");
        sectorSize_ = std::size_t{1} << shift;
        miniShift_ = u16(data_, 0x20);
        // Only 64-byte mini sectors are accepted, which is what stream() assumes when it builds
        // the mini space.
        if (miniShift_ != 6) throw Error("damaged workbook: bad mini sector size");
        // Streams smaller than this size are read from the mini stream, not from the file's
        // sectors.
        miniCutoff_ = u32(data_, 0x38);
        // Sectors after the header; the last one may be cut short.
        sectorCount_ = data_.size() > sectorSize_ ? (data_.size() - 1) / sectorSize_ : 0;

        // Must come before any chain() call, because the directory and mini-table chains are
        // followed through fat_.
        readAllocationTable();
        const SectorSpace file{data_, sectorSize_, true, fat_, "sector"};
        directory_ = chain(u32(data_, 0x30), file, "directory");
        const std::uint32_t miniFatStart = u32(data_, 0x3C);
        // A start number at or above kMaxRegular, such as the end-of-chain mark, means there is no
        // mini table. miniFat_ then stays empty, and any mini chain fails as broken.
        if (miniFatStart < kMaxRegular) {
            const std::string miniFatBytes = chain(miniFatStart, file, "mini allocation table");
            miniFat_.reserve(miniFatBytes.size() / 4);
            for (std::size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4) miniFat_.push_back(u32(miniFatBytes, i));
        }
    }

    std::string stream(std::initializer_list<std::string_view> names) const {
        // Each directory entry is 128 bytes. Only entries with type byte 2 and a matching name are
        // taken, and the first match wins.
        for (std::size_t entry = 0; entry + 128 <= directory_.size(); entry += 128) {
            const int type = static_cast<unsigned char>(directory_[entry + 0x42]);
            if (type != 2 || !named(entry, names)) continue;
            const std::uint32_t start = u32(directory_, entry + 0x74);
            const std::uint64_t size = u32(directory_, entry + 0x78);
            // A declared size above the limit or above the file's own size is refused before any
            // bytes are gathered.
            if (size > limits::kMaxXlsBytes || size > data_.size()) throw Error("damaged workbook: stream too large");
            std::string bytes;
            // Streams under the cutoff are followed in 64-byte mini sectors inside the root's
            // stream, through miniFat_. Larger ones are followed in the file's sectors, through
            // fat_.
            if (size < miniCutoff_) {
                const std::string mini = rootMini();
                bytes = chain(start, SectorSpace{mini, std::size_t{1} << miniShift_, false, miniFat_, "mini sector"},
                              "stream", size);
            } else {
                bytes = chain(start, SectorSpace{data_, sectorSize_, true, fat_, "sector"}, "stream", size);
            }
            // chain() stops once it holds size bytes, and resize cuts off the unused tail of the
            // last sector. For example, a 700-byte stream in 512-byte sectors gathers 1024 bytes,
            // which are trimmed to 700. A chain that ends early is an error.
            if (bytes.size() < size) throw Error("damaged workbook: stream shorter than declared");
            bytes.resize(size);
            return bytes;
        }
        throw Error("no workbook stream in the compound document");
    }

private:
    // The allocation table's sectors: 109 listed in the header, the rest in
    // a chain of list sectors, each ending with the number of the next.
    void readAllocationTable() {
        const std::uint32_t fatCount = u32(data_, 0x2C);
        // fatCount is bounded by the sector count, which also bounds the reserve below and the
        // size of the table.
        if (fatCount > sectorCount_) throw Error("damaged workbook: allocation table too large");
        std::vector<std::uint32_t> fatSectors;
        fatSectors.reserve(fatCount);
        // Up to 109 table sector numbers sit in the header starting at offset 0x4C. Any beyond 109
        // continue in list sectors.
        for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(data_, 0x4C + 4 * i));
        // Marks list sectors already read, so a list that links back on itself is refused instead
        // of looping forever.
        std::vector<bool> seen(sectorCount_, false);
        std::uint32_t listSector = u32(data_, 0x44);
        // Each list sector holds sectorSize / 4 - 1 numbers, 127 for 512-byte sectors, and its
        // last slot holds the number of the next list sector.
        const std::size_t perSector = sectorSize_ / 4 - 1;
        while (fatSectors.size() < fatCount && listSector < kMaxRegular) {
            if (listSector >= sectorCount_) throw Error("damaged workbook: sector past the end of the file");
            if (seen[listSector]) throw Error("damaged workbook: looping list of allocation-table sectors");
            seen[listSector] = true;
            const std::size_t at = offset(listSector);
            for (std::size_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i) {
                const std::uint32_t sector = u32(data_, at + 4 * i);
                // Free slots are skipped rather than counted toward fatCount.
                if (sector != kFreeSector) fatSectors.push_back(sector);
            }
            listSector = u32(data_, at + 4 * perSector);
        }
        // Each table sector adds sectorSize / 4 next-sector numbers, 128 per 512-byte sector, and
        // the result is indexed by sector number.
        fat_.reserve(fatSectors.size() * (sectorSize_ / 4));
        for (std::uint32_t sector : fatSectors) {
            const std::size_t at = offset(sector);
            for (std::size_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(data_, at + 4 * i));
        }
    }

    std::size_t offset(std::uint32_t sector) const {
        if (sector >= sectorCount_) throw Error("damaged workbook: sector past the end of the file");
        // Sector n starts at (n + 1) * sectorSize, so with 512-byte sectors, sector 0 begins at
        // byte 512, right after the header.
        return (static_cast<std::size_t>(sector) + 1) * sectorSize_;
    }

    // The small streams live in the root entry's stream, the first entry.
    std::string rootMini() const {
        // The first directory entry must carry type byte 5. Its start sector begins the mini
        // stream, which is read whole for each small stream requested.
        if (directory_.size() < 128 || static_cast<unsigned char>(directory_[0x42]) != 5)
            throw Error("damaged workbook: no root entry");
        return chain(u32(directory_, 0x74), SectorSpace{data_, sectorSize_, true, fat_, "sector"}, "mini stream");
    }

    // The bytes of a chain of sectors, at most `wanted` of them when given.
    std::string chain(std::uint32_t sector, const SectorSpace& space, const char* what,
                      std::uint64_t wanted = UINT64_MAX) const {
        const std::size_t count = space.count();
        // One flag per sector of the space. A chain can visit each sector at most once, so its
        // output is bounded by the size of the space.
        std::vector<bool> seen(count, false);
        std::string out;
        while (sector != kEndOfChain && out.size() < wanted) {
            // A number past the sectors or past the table counts as broken. This also catches the
            // free mark and the other special values besides end-of-chain.
            if (sector >= count || sector >= space.table.size())
                throw Error(std::string("damaged workbook: broken ") + what + " chain");
            if (seen[sector])
                throw Error(std::string("damaged workbook: looping ") + what + " chain of " + space.what + "s");
            seen[sector] = true;
            // Mini sectors are counted from the start of the mini stream, and file sectors from
            // after the header. substr keeps a cut-short last sector short instead of failing.
            const std::size_t at = (static_cast<std::size_t>(sector) + (space.afterHeader ? 1 : 0)) * space.sectorSize;
            out.append(space.bytes.substr(at, space.sectorSize));
            sector = space.table[sector];
        }
        return out;
    }

    bool named(std::size_t entry, std::initializer_list<std::string_view> names) const {
        const std::size_t length = u16(directory_, entry + 0x40);
        if (length < 2 || length > 64) return false;
        std::string name;
        // The stored length counts UTF-16 bytes including the two-byte terminator. "Workbook"
        // therefore has length 18, and the loop reads 8 characters. Any non-ASCII character makes
        // the name not match.
        for (std::size_t i = 0; i + 2 < length; i += 2) {
            const std::uint16_t c = u16(directory_, entry + i);
            if (c > 127) return false;
            // Both sides are lowered, so names match regardless of case.
            name += static_cast<char>(std::tolower(c));
        }
        for (std::string_view wanted : names) {
            std::string lower(wanted);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == lower) return true;
        }
        return false;
    }

    std::string data_;
    std::size_t sectorSize_ = 512;
    int miniShift_ = 6;
    std::uint32_t miniCutoff_ = 4096;
    std::size_t sectorCount_ = 0;
    std::vector<std::uint32_t> fat_, miniFat_;
    std::string directory_;
};

}  // namespace

std::string readCompoundStream(const std::filesystem::path& file, std::initializer_list<std::string_view> names) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is known and checked before the buffer is allocated.
    if (ec) throw Error("cannot read workbook " + file.string());
    if (size > limits::kMaxXlsBytes) throw Error("workbook too large: " + file.string());
    try {
        std::string data(size, '\0');
        std::ifstream in(file, std::ios::binary);
        if (!in.read(data.data(), static_cast<std::streamsize>(size)))
            throw Error("cannot read workbook " + file.string());
        return Compound(std::move(data)).stream(names);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + file.string());
    } catch (const std::bad_alloc&) {
        throw Error("not enough memory to read workbook " + file.string());
    }
}

}  // namespace excel
