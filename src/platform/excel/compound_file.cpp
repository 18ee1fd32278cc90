#include "platform/excel/compound_file.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/excel/application.h"
#include "platform/excel/limits.h"

namespace excel {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;

std::uint32_t u32(const std::string& data, std::size_t at) {
    if (at + 4 > data.size()) throw Error("damaged workbook: read past the end of the file");
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::string& data, std::size_t at) {
    if (at + 2 > data.size()) throw Error("damaged workbook: read past the end of the file");
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

class Compound {
public:
    explicit Compound(std::string data) : data_(std::move(data)) {
        static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (data_.size() < 512 || std::memcmp(data_.data(), kSignature, 8) != 0)
            throw Error("not a compound document");
        const int shift = u16(data_, 0x1E);
        if (shift != 9 && shift != 12) throw Error("damaged workbook: bad sector size");
        sectorSize_ = std::size_t{1} << shift;
        miniShift_ = u16(data_, 0x20);
        if (miniShift_ != 6) throw Error("damaged workbook: bad mini sector size");
        miniCutoff_ = u32(data_, 0x38);
        sectorCount_ = (data_.size() + sectorSize_ - 1) / sectorSize_;

        // The allocation table's sectors: 109 listed in the header, the
        // rest in a chain of list sectors.
        std::vector<std::uint32_t> fatSectors;
        const std::uint32_t fatCount = u32(data_, 0x2C);
        if (fatCount > sectorCount_) throw Error("damaged workbook: allocation table too large");
        for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(data_, 0x4C + 4 * i));
        std::uint32_t listSector = u32(data_, 0x44);
        std::size_t hops = 0;
        while (fatSectors.size() < fatCount && listSector < kMaxRegular) {
            if (++hops > sectorCount_) throw Error("damaged workbook: looping sector list");
            const std::size_t at = offset(listSector);
            const std::size_t perSector = sectorSize_ / 4 - 1;
            for (std::size_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(data_, at + 4 * i));
            listSector = u32(data_, at + 4 * perSector);
        }
        for (std::uint32_t sector : fatSectors) {
            const std::size_t at = offset(sector);
            for (std::size_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(data_, at + 4 * i));
        }
        directory_ = chain(u32(data_, 0x30), fat_, sectorSize_, std::string_view(data_), true);
        const std::uint32_t miniFatStart = u32(data_, 0x3C);
        if (miniFatStart < kMaxRegular) {
            const std::string miniFatBytes = chain(miniFatStart, fat_, sectorSize_, data_, true);
            for (std::size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4) miniFat_.push_back(u32(miniFatBytes, i));
        }
    }

    std::string stream(std::initializer_list<std::string_view> names) const {
        std::string rootMini;
        for (std::size_t entry = 0; entry + 128 <= directory_.size(); entry += 128) {
            const int type = static_cast<unsigned char>(directory_[entry + 0x42]);
            const std::uint32_t start = u32(directory_, entry + 0x74);
            const std::uint64_t size = u32(directory_, entry + 0x78);
            if (type == 5) {  // the root entry holds the small streams
                rootMini = chain(start, fat_, sectorSize_, data_, true);
                continue;
            }
            if (type != 2 || !named(entry, names)) continue;
            if (size > limits::kMaxXlsBytes || size > data_.size()) throw Error("damaged workbook: stream too large");
            std::string bytes;
            if (size < miniCutoff_) {
                if (rootMini.empty()) rootMini = this->rootMini();
                bytes = chain(start, miniFat_, std::size_t{1} << miniShift_, rootMini, false);
            } else {
                bytes = chain(start, fat_, sectorSize_, data_, true);
            }
            if (bytes.size() < size) throw Error("damaged workbook: stream shorter than declared");
            bytes.resize(size);
            return bytes;
        }
        throw Error("no workbook stream in the compound document");
    }

private:
    std::size_t offset(std::uint32_t sector) const {
        if (sector >= sectorCount_) throw Error("damaged workbook: sector past the end of the file");
        return (static_cast<std::size_t>(sector) + 1) * sectorSize_;
    }

    std::string rootMini() const {
        const std::uint32_t start = u32(directory_, 0x74);
        return chain(start, fat_, sectorSize_, data_, true);
    }

    // The bytes of a chain of sectors; in the main file sectors follow the
    // header, in the mini stream they start at 0.
    std::string chain(std::uint32_t sector, const std::vector<std::uint32_t>& table, std::size_t size,
                      std::string_view from, bool afterHeader) const {
        std::string out;
        std::size_t hops = 0;
        while (sector != kEndOfChain) {
            if (sector >= table.size() || ++hops > table.size()) throw Error("damaged workbook: broken sector chain");
            const std::size_t at = (static_cast<std::size_t>(sector) + (afterHeader ? 1 : 0)) * size;
            if (at >= from.size()) throw Error("damaged workbook: sector past the end of the file");
            out.append(from.substr(at, size));
            sector = table[sector];
        }
        return out;
    }

    bool named(std::size_t entry, std::initializer_list<std::string_view> names) const {
        const std::size_t length = u16(directory_, entry + 0x40);
        if (length < 2 || length > 64) return false;
        std::string name;
        for (std::size_t i = 0; i + 2 < length; i += 2) {
            const std::uint16_t c = u16(directory_, entry + i);
            if (c > 127) return false;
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
    if (ec) throw Error("cannot read workbook " + file.string());
    if (size > limits::kMaxXlsBytes) throw Error("workbook too large: " + file.string());
    std::string data(size, '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in.read(data.data(), static_cast<std::streamsize>(size))) throw Error("cannot read workbook " + file.string());
    try {
        return Compound(std::move(data)).stream(names);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + file.string());
    }
}

}  // namespace excel
