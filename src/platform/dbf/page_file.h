#pragma once
// The index file held in memory as 512-byte pages. Changes mark their pages
// dirty; flush() writes only the dirty pages, in runs of neighbours, so an
// append touches a handful of pages instead of the file.
#include <cstdint>
#include <vector>

#include "platform/dbf/os_file.h"

namespace dbf {

inline constexpr std::uint32_t kPageSize = 512;

class PageFile {
public:
    // Reads the whole file; its size must be a multiple of the page size.
    void load(const OsFile& file);
    // Starts over with no pages (the file is truncated at the next flush).
    void clear();

    std::uint32_t size() const { return static_cast<std::uint32_t>(image_.size()); }
    bool contains(std::uint32_t offset, std::uint32_t length = kPageSize) const {
        return static_cast<std::uint64_t>(offset) + length <= image_.size();
    }
    const std::uint8_t* read(std::uint32_t offset) const { return image_.data() + offset; }
    // The page (or run of pages) at `offset`, marked dirty. The pointer stays
    // valid until the next allocate().
    std::uint8_t* write(std::uint32_t offset, std::uint32_t length = kPageSize);
    // Appends zeroed pages at the end of the file; returns their offset.
    std::uint32_t allocate(std::uint32_t length = kPageSize);

    // Bumped on every change: cursors compare it to know their page is stale.
    std::uint64_t stamp() const { return stamp_; }

    void flush(OsFile& file);

private:
    std::vector<std::uint8_t> image_;
    std::vector<bool> dirty_;          // one flag per page
    std::vector<std::uint32_t> dirtyList_;
    std::uint64_t fileSize_ = 0;       // size on disk after the last load or flush
    std::uint64_t stamp_ = 0;
};

}  // namespace dbf
