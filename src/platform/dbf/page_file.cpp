/*
 * Holds the index file as one byte image in memory with a dirty flag per 512-byte page. Load or
 * clear starts a new image, write and allocate mark pages, and flush writes the marked pages back
 * and shortens the file when the image shrank.
 */
#include "platform/dbf/page_file.h"

#include <algorithm>

#include "platform/dbf/table.h"

namespace dbf {

void PageFile::load(const OsFile& file) {
    const std::uint64_t bytes = file.size();
    // The size must be whole pages and small enough that size() can return it as a 32-bit value.
    if (bytes % kPageSize != 0 || bytes > 0xFFFFFE00u)
        throw Error(Error::Code::Corrupt, "index file size is not a whole number of pages: " + file.path().string());
    image_.assign(bytes, 0);
    if (file.readAt(image_.data(), image_.size(), 0) != image_.size())
        throw Error(Error::Code::Io, "short read of " + file.path().string());
    dirty_.assign(image_.size() / kPageSize, false);
    dirtyList_.clear();
    fileSize_ = bytes;
    ++stamp_;
}

void PageFile::clear() {
    image_.clear();
    dirty_.clear();
    dirtyList_.clear();
    ++stamp_;
}

std::uint8_t* PageFile::write(std::uint32_t offset, std::uint32_t length) {
    if (!contains(offset, length)) throw Error(Error::Code::Corrupt, "index page beyond the end of the file");
    // Every page the range touches is marked: offset 1000 with length 100 runs up to
    // (1100+511)/512 = 3, exclusive, so it marks pages 1 and 2.
    for (std::uint32_t page = offset / kPageSize; page < (offset + length + kPageSize - 1) / kPageSize; ++page) {
        if (!dirty_[page]) {
            dirty_[page] = true;
            dirtyList_.push_back(page);
        }
    }
    ++stamp_;
    return image_.data() + offset;
}

std::uint32_t PageFile::allocate(std::uint32_t length) {
    const auto offset = static_cast<std::uint32_t>(image_.size());
    image_.resize(image_.size() + length, 0);
    dirty_.resize(image_.size() / kPageSize, false);
    write(offset, length);
    return offset;
}

void PageFile::flush(OsFile& file) {
    // fileSize_ is left alone by clear(), so after a clear this check fails and the file is still
    // truncated to zero.
    if (dirtyList_.empty() && fileSize_ == image_.size()) return;
    std::sort(dirtyList_.begin(), dirtyList_.end());
    std::size_t i = 0;
    while (i < dirtyList_.size()) {
        // Sorted dirty pages 3, 4, 5 and 9 give two writes: three pages from offset 1536 and one
        // page at 4608.
        std::size_t j = i + 1;
        while (j < dirtyList_.size() && dirtyList_[j] == dirtyList_[j - 1] + 1) ++j;
        const std::uint64_t offset = static_cast<std::uint64_t>(dirtyList_[i]) * kPageSize;
        file.writeAt(image_.data() + offset, (j - i) * kPageSize, offset);
        i = j;
    }
    for (std::uint32_t page : dirtyList_) dirty_[page] = false;
    dirtyList_.clear();
    if (fileSize_ > image_.size()) file.truncate(image_.size());
    fileSize_ = image_.size();
}

}  // namespace dbf
