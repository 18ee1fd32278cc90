#pragma once
// A small reader of compound index files for the tests, written from the
// published layout and sharing no code with the engine: headers, the tag
// directory, and each tree read leaf by leaf along the right-sibling chain.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cdxcheck {

struct Header {
    std::uint32_t root = 0;
    std::uint32_t freeList = 0;
    std::uint32_t counter = 0;  // high byte first
    int keyLength = 0;
    int options = 0;
    int signature = 0;
    int descending = 0;
    int forOffset = 0;
    int forLength = 0;
    int keyOffset = 0;
    int keyTextLength = 0;
    std::string keyExpression;
    std::string forExpression;
};

struct Entry {
    std::string key;
    std::uint32_t record = 0;
};

struct LeafLayout {
    std::uint32_t recordMask = 0;
    int dupMask = 0, trailMask = 0, recordBits = 0, dupBits = 0, trailBits = 0, entryBytes = 0;
    bool operator==(const LeafLayout&) const = default;
};

struct Tree {
    std::vector<Entry> entries;         // in leaf-chain order
    int depth = 0;                      // 1 = the root is a leaf
    int leaves = 0;
    int interiorNodes = 0;
    std::vector<LeafLayout> leafLayouts;
    std::vector<std::string> faults;    // anything that breaks the layout rules
};

struct Tag {
    std::string name;
    std::uint32_t header = 0;
};

class Image {
public:
    explicit Image(const std::filesystem::path& file);
    std::size_t size() const { return bytes_.size(); }
    const std::uint8_t* at(std::uint32_t offset) const { return bytes_.data() + offset; }

    Header header(std::uint32_t offset) const;
    std::vector<Tag> directory() const;  // in key (name) order
    // Walks the tree of the header at `offset`: down the first children to the
    // leftmost leaf, then along right siblings; checks sibling back-links,
    // node attributes and that each interior entry equals its child's last entry.
    Tree tree(std::uint32_t headerOffset, std::uint8_t pad = ' ') const;

private:
    std::vector<Entry> leaf(std::uint32_t page, int keyLength, std::uint8_t pad, Tree& out) const;
    Entry lastOf(std::uint32_t page, int keyLength, std::uint8_t pad, Tree& out, int level) const;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace cdxcheck
