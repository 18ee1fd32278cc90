#pragma once
// The B+-tree of one tag (or of the tag directory) inside a compound index:
// in-place insertion and removal of (key, record) pairs, leaf and interior
// splits, a new root when the root splits, parent separators kept equal to
// each child's last key, and the sibling chains of every level.
#include <cstdint>
#include <vector>

#include "platform/dbf/cdx_node.h"
#include "platform/dbf/page_file.h"

namespace dbf::cdx {

// A position in the leaf level. Valid while the file's stamp is unchanged.
struct Cursor {
    std::uint32_t page = kNoPage;
    std::size_t index = 0;
    std::uint64_t stamp = 0;
    Node leaf;
    // Moves to the next (or previous) leaf since the cursor was placed or
    // last turned: more than the file has pages means the chain loops.
    std::size_t forwardHops = 0;
    std::size_t backwardHops = 0;
    bool valid() const { return page != kNoPage && index < leaf.size(); }
    std::uint32_t record() const { return leaf.records[index]; }
    const std::uint8_t* key() const { return leaf.key(index); }
};

class Tree {
public:
    Tree(PageFile& file, std::uint32_t header, int keyLength, std::uint8_t pad)
        : file_(file), header_(header), keyLength_(keyLength), pad_(pad) {}

    std::uint32_t header() const { return header_; }
    int keyLength() const { return keyLength_; }
    std::uint8_t pad() const { return pad_; }
    std::uint32_t root() const;

    void insert(const std::uint8_t* key, std::uint32_t record);
    // False when the pair is not in the tree.
    bool remove(const std::uint8_t* key, std::uint32_t record);

    // Cursor moves; each returns false (cursor invalid) past either end.
    bool first(Cursor& cursor) const;
    bool last(Cursor& cursor) const;
    bool next(Cursor& cursor) const;
    bool previous(Cursor& cursor) const;
    // First pair >= (key, record).
    bool seek(Cursor& cursor, const std::uint8_t* key, std::uint32_t record) const;
    // First key whose leading `length` bytes are >= `prefix`.
    bool seekPrefix(Cursor& cursor, const std::uint8_t* prefix, int length) const;

private:
    struct Step {
        std::uint32_t page;
        std::size_t index;
    };
    void load(std::uint32_t page, Node& node) const;
    void store(std::uint32_t page, const Node& node);
    void setRoot(std::uint32_t page);
    void setLeftLink(std::uint32_t page, std::uint32_t left);
    void setRightLink(std::uint32_t page, std::uint32_t right);
    // Loads the leaf where (key, record) belongs; with `path`, records the way down.
    std::uint32_t descend(const std::uint8_t* key, std::uint32_t record, Node& leaf, std::vector<Step>* path) const;
    void place(std::size_t depth, std::uint32_t page, Node& node, std::size_t insertedAt);
    void updateSeparator(std::size_t depth, const std::uint8_t* key, std::uint32_t record);
    void dropChild(std::size_t depth);
    std::size_t leafSplitPoint(const Node& node, std::size_t insertedAt) const;
    bool settleForward(Cursor& cursor) const;
    bool settleBackward(Cursor& cursor) const;
    void hop(Cursor& cursor, std::uint32_t page, bool forward) const;
    std::size_t pageLimit() const { return file_.size() / kPageSize + 1; }

    PageFile& file_;
    std::uint32_t header_;
    int keyLength_;
    std::uint8_t pad_;
    std::vector<Step> path_;  // interior nodes from the root down to the leaf's parent
    Node leaf_;               // the leaf being changed, kept to reuse its buffers
};

}  // namespace dbf::cdx
