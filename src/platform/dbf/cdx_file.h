#pragma once
// A compound index file (.cdx): a file header whose tree is the tag directory
// (tag names -> tag header offsets), and per tag a 1024-byte header (root,
// key length, options, expression pool) with its own tree. The file is held
// in memory as pages and written back at flush.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/cdx_tree.h"
#include "platform/dbf/os_file.h"
#include "platform/dbf/page_file.h"

namespace dbf {

struct CdxTag {
    std::string name;         // upper-cased, as the directory holds it
    std::string expression;   // key expression as typed
    std::string condition;    // FOR expression, empty when none
    std::uint32_t header = 0; // file offset of the tag header
    int keyLength = 0;
    std::uint8_t options = 0;
    bool descending = false;
};

class CdxFile {
public:
    // An empty compound index (file header and an empty tag directory) written to `file`.
    static CdxFile create(OsFile file);
    // Reads an existing file. Throws Error::Corrupt.
    static CdxFile open(OsFile file);

    // Tags in the order they were created: by the offset of their header,
    // which a replaced tag keeps.
    const std::vector<CdxTag>& tags() const { return tags_; }
    int find(std::string_view name) const;  // -1 when absent; case ignored
    cdx::Tree tree(int tag, std::uint8_t pad) { return cdx::Tree(pages_, tags_[tag].header, tags_[tag].keyLength, pad); }

    // Adds an empty tag, or empties a tag of that name and gives it the new
    // expression and key length. Returns its position in tags().
    int addTag(std::string_view name, std::string_view expression, int keyLength);
    // Every tag emptied; the file rewritten compactly with the same tags.
    void zap();
    // Records one more change in the file header's update counter.
    void touch();
    // Reads the file again when another writer changed it since this one
    // last read or wrote it, as its update counter (or its size) shows; true
    // when it did. Must not be called with changes not yet flushed.
    bool takeUpChanges();

    std::uint64_t stamp() const { return pages_.stamp(); }
    void flush();
    const OsFile& file() const { return file_; }

private:
    explicit CdxFile(OsFile file) : file_(std::move(file)) {}
    void writeFileHeader();
    void writeTagHeader(std::uint32_t header, std::uint32_t root, int keyLength, std::string_view expression);
    std::uint32_t emptyRootLeaf(int keyLength);
    void readTags();

    OsFile file_;
    PageFile pages_;
    std::vector<CdxTag> tags_;
    std::uint32_t counter_ = 0;
    bool counterDirty_ = false;
};

}  // namespace dbf
