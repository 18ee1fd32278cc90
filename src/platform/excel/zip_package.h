#pragma once
// The zip container of an .xlsx, read part by part without ever holding a
// whole part: each part is read in pieces, and a part that inflates far
// beyond its compressed size stops the reading with an Error.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace excel {

class ZipPackage {
public:
    explicit ZipPackage(const std::filesystem::path& file);  // throws Error
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // One part read from its start, piece by piece.
    class Reader {
    public:
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        // Fills buffer with the next bytes; 0 at the end of the part. Throws
        // Error when the part is damaged or inflates past its bounds.
        std::size_t read(char* buffer, std::size_t size);

    private:
        friend class ZipPackage;
        Reader(zip_file* file, std::uint64_t size, std::uint64_t compressedSize, std::string where);
        zip_file* file_;
        std::uint64_t size_;
        std::uint64_t compressedSize_;
        std::uint64_t total_ = 0;
        std::string where_;
    };

    // Part names as the package writes them ("xl/workbook.xml"); letter case
    // does not matter, nor a leading '/'.
    bool has(std::string_view partName) const;
    // Throws Error when the part is missing, damaged or declared to inflate
    // too much.
    std::unique_ptr<Reader> open(std::string_view partName) const;
    // Hands the part's bytes to sink in pieces.
    void stream(std::string_view partName, const std::function<void(const char*, std::size_t)>& sink) const;

private:
    // A part of this size, packed into that many bytes, would cost more time
    // to read than a file of its size may: a hostile file.
    static bool inflatesTooMuch(std::uint64_t inflated, std::uint64_t compressed);
    long long locate(std::string_view partName) const;
    zip* archive_ = nullptr;
    std::string file_;
};

}  // namespace excel
