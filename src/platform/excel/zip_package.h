#pragma once
// The zip container of an .xlsx, read part by part without ever holding a
// whole part: each part streams through a callback in pieces, and a part
// that inflates past the size bounds stops the reading with an Error.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct zip;

namespace excel {

class ZipPackage {
public:
    explicit ZipPackage(const std::filesystem::path& file);  // throws Error
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Part names as the package writes them ("xl/workbook.xml"); letter case
    // does not matter, nor a leading '/'.
    bool has(std::string_view partName) const;
    // Hands the part's bytes to sink in pieces; throws Error when the part is
    // missing, damaged or too large.
    void stream(std::string_view partName, const std::function<void(const char*, std::size_t)>& sink) const;

private:
    long long locate(std::string_view partName) const;
    zip* archive_ = nullptr;
    std::string file_;
};

}  // namespace excel
