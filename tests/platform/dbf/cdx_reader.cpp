/*
 * Parses a compound index file, read whole into memory, into headers, a tag directory and fully
 * expanded tag trees, apart from the engine that writes it. header() decodes the 1024-byte header
 * at any offset; tree() starts from that header's root, has lastOf recurse through interior nodes
 * to check separators and measure depth, then walks the leaf chain left to right through leaf(),
 * which expands the compressed keys. directory() is tree(0) read back as tag names with header
 * offsets. Problems are gathered as strings in the Tree's faults rather than thrown, so one call
 * reports everything it finds.
 */
#include "cdx_reader.h"

#include <fstream>
#include <iterator>

namespace cdxcheck {
namespace {

// Most fields are little-endian; be32 serves the update counter and the record and child pointers
// of interior entries.
std::uint32_t le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
// All-ones marks the end of the sibling chain and serves as the expected left link of the leftmost
// leaf.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

}  // namespace

// The whole file is read at once; one that cannot be opened leaves the image empty.
Image::Image(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Header Image::header(std::uint32_t offset) const {
    const std::uint8_t* h = at(offset);
    Header out;
    out.root = le32(h);
    out.freeList = le32(h + 4);
    out.counter = be32(h + 8);
    out.keyLength = static_cast<int>(le16(h + 12));
    out.options = h[14];
    out.signature = h[15];
    out.descending = static_cast<int>(le16(h + 502));
    out.forOffset = static_cast<int>(le16(h + 504));
    out.forLength = static_cast<int>(le16(h + 506));
    out.keyOffset = static_cast<int>(le16(h + 508));
    out.keyTextLength = static_cast<int>(le16(h + 510));
    // The pool at 512 holds the zero-terminated key expression, with the for-expression right
    // after its terminator; an empty for-expression reads as "".
    const char* pool = reinterpret_cast<const char*>(h + 512);
    out.keyExpression = std::string(pool);
    out.forExpression = std::string(pool + out.keyExpression.size() + 1);
    return out;
}

std::vector<Tag> Image::directory() const {
    std::vector<Tag> tags;
    // In the directory tree each entry's record field holds its tag's header offset.
    for (const Entry& e : tree(0).entries) {
        std::string name = e.key;
        // A name of all spaces makes find_last_not_of return npos, and npos + 1 wraps to 0, so the
        // name becomes empty.
        name.erase(name.find_last_not_of(' ') + 1);
        tags.push_back({name, e.record});
    }
    return tags;
}

std::vector<Entry> Image::leaf(std::uint32_t page, int keyLength, std::uint8_t pad, Tree& out) const {
    const std::uint8_t* node = at(page);
    const int n = static_cast<int>(le16(node + 2));
    LeafLayout layout;
    layout.recordMask = le32(node + 14);
    layout.dupMask = node[18];
    layout.trailMask = node[19];
    layout.recordBits = node[20];
    layout.dupBits = node[21];
    layout.trailBits = node[22];
    layout.entryBytes = node[23];
    out.leafLayouts.push_back(layout);
    std::vector<Entry> entries;
    // Zero-filled; the first entry never borrows from it, because dup is forced to 0 below.
    std::string previous(keyLength, '\0');
    // Key bytes are packed from the page end downward, so top moves down by each entry's new
    // bytes.
    int top = 512;
    int keyBytes = 0;
    for (int i = 0; i < n; ++i) {
        std::uint64_t v = 0;
        // Each entry is entryBytes little-endian bytes packing record, then dup count, then trail
        // count, at bit positions given by the layout.
        for (int b = 0; b < layout.entryBytes; ++b) v |= std::uint64_t(node[24 + i * layout.entryBytes + b]) << (8 * b);
        const std::uint32_t record = std::uint32_t(v) & layout.recordMask;
        const int dup = i == 0 ? 0 : int((v >> layout.recordBits) & layout.dupMask);
        const int trail = int((v >> (layout.recordBits + layout.dupBits)) & layout.trailMask);
        // New bytes stored for this key; e.g. keyLength 10, dup 3, trail 4 leaves 3 bytes, and the
        // key is 3 copied bytes + 3 stored + 4 pad bytes.
        const int take = keyLength - dup - trail;
        // A negative count stops decoding this leaf and returns the entries read so far.
        if (take < 0) {
            out.faults.push_back("negative key byte count in leaf " + std::to_string(page));
            return entries;
        }
        top -= take;
        keyBytes += take;
        std::string key = previous.substr(0, dup) + std::string(reinterpret_cast<const char*>(node + top), take) +
                          std::string(trail, static_cast<char>(pad));
        entries.push_back({key, record});
        previous = key;
    }
    const int freeBytes = static_cast<int>(le16(node + 12));
    // 488 is 512 minus the 24-byte prefix; the stored free space must equal what the entries and
    // key bytes leave of it.
    if (freeBytes != 488 - n * layout.entryBytes - keyBytes)
        out.faults.push_back("free space field wrong in leaf " + std::to_string(page));
    return entries;
}

Entry Image::lastOf(std::uint32_t page, int keyLength, std::uint8_t pad, Tree& out, int level) const {
    // Checks every interior entry against its child, and returns the subtree's last entry.
    const std::uint8_t* node = at(page);
    const int attributes = static_cast<int>(le16(node)) & 3;
    const int n = static_cast<int>(le16(node + 2));
    if (attributes & 2) {
        // Leaves seen during the recursion go into a scratch tree, so their layouts and faults are
        // not counted twice against the later chain walk.
        Tree scratch;
        const auto entries = leaf(page, keyLength, pad, scratch);
        // Depth is the deepest level any leaf is found at, with the root at level 1.
        if (out.depth < level) out.depth = level;
        // An empty leaf yields a default Entry, which a non-empty separator above it will not
        // match.
        return entries.empty() ? Entry{} : entries.back();
    }
    ++out.interiorNodes;
    if (n == 0) out.faults.push_back("empty interior node " + std::to_string(page));
    Entry last;
    for (int i = 0; i < n; ++i) {
        // Interior entries start at byte 12, each keyLength key bytes followed by a big-endian
        // record and child page: keyLength + 8 bytes.
        const std::uint8_t* e = node + 12 + i * (keyLength + 8);
        Entry separator{std::string(reinterpret_cast<const char*>(e), keyLength), be32(e + keyLength)};
        const Entry child = lastOf(be32(e + keyLength + 4), keyLength, pad, out, level + 1);
        if (child.key != separator.key || child.record != separator.record)
            out.faults.push_back("separator differs from the child's last key in node " + std::to_string(page));
        // The last separator stands for the whole subtree one level up.
        last = separator;
    }
    return last;
}

Tree Image::tree(std::uint32_t headerOffset, std::uint8_t pad) const {
    Tree out;
    const Header h = header(headerOffset);
    const int keyLength = h.keyLength;
    if ((le16(at(h.root)) & 1) == 0) out.faults.push_back("root page lacks the root attribute");
    // The returned entry is discarded; the call is made for depth, interiorNodes and faults.
    lastOf(h.root, keyLength, pad, out, 1);
    // Down the first children to the leftmost leaf.
    std::uint32_t page = h.root;
    while ((le16(at(page)) & 2) == 0) page = be32(at(page) + 12 + keyLength + 4);
    // The leftmost leaf's left link must be the end marker.
    std::uint32_t left = kNone;
    while (page != kNone) {
        const std::uint8_t* node = at(page);
        const int attributes = static_cast<int>(le16(node)) & 3;
        if ((attributes & 2) == 0) out.faults.push_back("interior node in the leaf chain");
        if ((attributes & 1) != 0 && page != h.root) out.faults.push_back("root attribute on a non-root leaf");
        if (le32(node + 4) != left) out.faults.push_back("left sibling link wrong at " + std::to_string(page));
        const auto entries = leaf(page, keyLength, pad, out);
        out.entries.insert(out.entries.end(), entries.begin(), entries.end());
        ++out.leaves;
        left = page;
        page = le32(node + 8);
        // A chain with more leaves than the image has 512-byte pages must revisit a page, so the
        // walk stops.
        if (out.leaves > static_cast<int>(bytes_.size() / 512)) {
            out.faults.push_back("leaf chain loops");
            break;
        }
    }
    return out;
}

}  // namespace cdxcheck
