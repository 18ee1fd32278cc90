/*
 * Converts index nodes between their 512-byte page form and the decoded Node, and gives the tree
 * small helpers for sizing and splitting them. Interior pages hold fixed-size entries: the full
 * key, then a big-endian record number and child offset. Leaf pages hold one bit-packed entry per
 * key after a 24-byte prefix that describes the entry layout, while the key bytes are packed
 * downward from the page end. Each key stores only the bytes that differ from the previous key,
 * minus its trailing pad. decode rebuilds full keys and rejects any count or offset that does not
 * fit the page. encodeInto sizes the layout from the node's largest record number and reports when
 * the node overflows, which tryEncode turns into an unchanged page and a false result, and encode
 * turns into an error.
 */
#include "platform/dbf/cdx_node.h"

#include <algorithm>

#include "platform/dbf/page_file.h"
#include "platform/dbf/table.h"

namespace dbf::cdx {
namespace {

// Header fields and leaf entries are little-endian; interior entries use the big-endian get32be
// and put32be forms below.
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t get32be(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put32be(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Bits needed to write v: 0 gives 0, 10 gives 4, 255 gives 8.
int bitLength(std::uint32_t v) {
    int bits = 0;
    while (v != 0) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

// Counts pad bytes at the end of the key; a key made only of pad gives keyLength.
int trailing(const std::uint8_t* key, int keyLength, std::uint8_t pad) {
    int n = 0;
    while (n < keyLength && key[keyLength - 1 - n] == pad) ++n;
    return n;
}

[[noreturn]] void corrupt(const char* what) { throw Error(Error::Code::Corrupt, std::string("index node: ") + what); }

}  // namespace

// The child goes in only when the node is already marked interior, so attributes must be set
// before entries are added.
void Node::insert(std::size_t at, const std::uint8_t* key, std::uint32_t record, std::uint32_t child) {
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at * keyLength), key, key + keyLength);
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), record);
    if (!leaf()) children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), child);
}

void Node::set(std::size_t at, const std::uint8_t* key, std::uint32_t record) {
    std::memcpy(keys.data() + at * keyLength, key, static_cast<std::size_t>(keyLength));
    records[at] = record;
}

void Node::erase(std::size_t at) {
    const auto k = static_cast<std::ptrdiff_t>(at * keyLength);
    keys.erase(keys.begin() + k, keys.begin() + k + keyLength);
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
    if (!leaf()) children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
}

// The kind of this node, not of tail, decides whether children move; tail's attributes and links
// are left for the caller to set.
void Node::splitInto(std::size_t from, Node& tail) {
    tail.keyLength = keyLength;
    tail.keys.assign(keys.begin() + static_cast<std::ptrdiff_t>(from * keyLength), keys.end());
    tail.records.assign(records.begin() + static_cast<std::ptrdiff_t>(from), records.end());
    keys.resize(from * keyLength);
    records.resize(from);
    if (!leaf()) {
        tail.children.assign(children.begin() + static_cast<std::ptrdiff_t>(from), children.end());
        children.resize(from);
    } else {
        tail.children.clear();
    }
}

void Node::clearEntries() {
    keys.clear();
    records.clear();
    children.clear();
}

// Each count takes bitLength(keyLength) bits, so any count up to keyLength fits; a 3-byte entry
// leaves the rest for the record, and each extra byte widens only the record field. For keyLength
// 10 that is 4 count bits and 16 record bits; a largest record of 100000 needs 17 bits, so the
// entry grows to 4 bytes with 24 record bits.
LeafFormat leafFormat(int keyLength, std::uint32_t maxRecord) {
    const int countBits = bitLength(static_cast<std::uint32_t>(keyLength));
    LeafFormat format{3, 24 - 2 * countBits, countBits};
    while (format.recordBits < 32 && (maxRecord >> format.recordBits) != 0) {
        format.entryBytes += 1;
        format.recordBits += 8;
    }
    return format;
}

// An interior entry is the key plus two 4-byte numbers: keyLength 10 gives 500 / 18 = 27 entries.
int interiorCapacity(int keyLength) { return kInteriorSpace / (keyLength + 8); }

// The shared prefix stops where the trailing pad starts, so dup plus trail never exceeds
// keyLength. With pad ' ', previous "ABCD  " and key "ABX   ": trail is 3, dup is 2, and one byte,
// "X", is stored.
int newKeyBytes(const std::uint8_t* previous, const std::uint8_t* key, int keyLength, std::uint8_t pad, int* dup) {
    const int trail = trailing(key, keyLength, pad);
    int same = 0;
    if (previous) {
        const int limit = keyLength - trail;
        while (same < limit && previous[same] == key[same]) ++same;
    }
    if (dup) *dup = same;
    return keyLength - same - trail;
}

void decode(const std::uint8_t* page, int keyLength, std::uint8_t pad, Node& out) {
    // Both kinds share the 12-byte prefix: attributes, entry count, then the left and right
    // sibling offsets.
    out.attributes = get16(page);
    out.keyLength = keyLength;
    out.left = get32(page + 4);
    out.right = get32(page + 8);
    const std::size_t count = get16(page + 2);
    out.keys.resize(count * keyLength);
    out.records.resize(count);
    if (!out.leaf()) {
        // The count is bounded before any entry is read, so a damaged count cannot make the loop
        // read past the page.
        if (static_cast<int>(count) > interiorCapacity(keyLength)) corrupt("too many keys");
        out.children.resize(count);
        const int entry = keyLength + 8;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = page + 12 + i * entry;
            std::memcpy(out.keys.data() + i * keyLength, e, static_cast<std::size_t>(keyLength));
            out.records[i] = get32be(e + keyLength);
            out.children[i] = get32be(e + keyLength + 4);
        }
        return;
    }
    out.children.clear();
    // Every leaf carries its own entry layout: never assume one when reading.
    const std::uint32_t recordMask = get32(page + 14);
    const int dupMask = page[18];
    const int trailMask = page[19];
    const int recordBits = page[20];
    const int dupBits = page[21];
    const int trailBits = page[22];
    const int entryBytes = page[23];
    // The entry array must end inside the page before any entry is taken apart.
    if (entryBytes < 1 || entryBytes > 8 || recordBits > 32 || 24 + count * entryBytes > kPageSize)
        corrupt("bad leaf layout");
    // The three counts share one entry, the record number lowest and the
    // trailing count highest. Each must begin inside the entry and the last
    // end inside it; otherwise taking an entry apart would shift past it, and
    // for 8-byte entries by the whole 64 bits of the value.
    if (recordBits + dupBits + trailBits > entryBytes * 8 || recordBits + dupBits >= entryBytes * 8)
        corrupt("leaf bit counts do not fit the entry size");
    // Key bytes run downward from the page end while entries run upward from offset 24; the two
    // regions must not meet.
    int top = static_cast<int>(kPageSize);
    const int bottom = 24 + static_cast<int>(count) * entryBytes;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t v = 0;
        const std::uint8_t* e = page + 24 + i * entryBytes;
        // Entries are little-endian, so the loop starts from the entry's highest byte.
        for (int b = entryBytes - 1; b >= 0; --b) v = (v << 8) | e[b];
        const std::uint32_t record = static_cast<std::uint32_t>(v) & recordMask;
        // The first key has no predecessor, so its dup count is taken as 0 whatever the entry
        // says; this also keeps the copy below from reading before the key buffer.
        const int dup = i == 0 ? 0 : static_cast<int>((v >> recordBits) & static_cast<std::uint64_t>(dupMask));
        const int trail = static_cast<int>((v >> (recordBits + dupBits)) & static_cast<std::uint64_t>(trailMask));
        const int take = keyLength - dup - trail;
        if (take < 0) corrupt("counts longer than the key");
        top -= take;
        if (top < bottom) corrupt("key bytes overlap the entries");
        std::uint8_t* key = out.keys.data() + i * keyLength;
        // Leading bytes come from the key just decoded, then come the stored bytes, then trail pad
        // bytes restore the full length.
        if (dup > 0) std::memcpy(key, key - keyLength, static_cast<std::size_t>(dup));
        std::memcpy(key + dup, page + top, static_cast<std::size_t>(take));
        std::memset(key + dup + take, pad, static_cast<std::size_t>(trail));
        out.records[i] = record;
    }
}

namespace {

// Writes the node into `page`; returns false as soon as a leaf's entries and
// key bytes outgrow the page (the page is then left half written).
bool encodeInto(const Node& node, std::uint8_t pad, std::uint8_t* page) {
    const int keyLength = node.keyLength;
    if (!node.leaf()) {
        // Interior overflow is caught before the page is cleared, so this return leaves the page
        // as it was.
        if (static_cast<int>(node.size()) > interiorCapacity(keyLength)) return false;
        std::memset(page, 0, kPageSize);
        put16(page, node.attributes);
        put16(page + 2, static_cast<std::uint32_t>(node.size()));
        put32(page + 4, node.left);
        put32(page + 8, node.right);
        const int entry = keyLength + 8;
        for (std::size_t i = 0; i < node.size(); ++i) {
            std::uint8_t* e = page + 12 + i * entry;
            std::memcpy(e, node.key(i), static_cast<std::size_t>(keyLength));
            put32be(e + keyLength, node.records[i]);
            put32be(e + keyLength + 4, node.children[i]);
        }
        return true;
    }
    const std::uint32_t maxRecord =
        node.records.empty() ? 0 : *std::max_element(node.records.begin(), node.records.end());
    // The layout follows the node's largest record number, so one large record widens every entry
    // in the leaf.
    const LeafFormat format = leafFormat(keyLength, maxRecord);
    // Only the entries are checked before the page is cleared; a later failure in the key-byte
    // loop leaves a partly written page.
    if (static_cast<int>(node.size()) * format.entryBytes > kLeafSpace) return false;
    std::memset(page, 0, kPageSize);
    put16(page, node.attributes);
    put16(page + 2, static_cast<std::uint32_t>(node.size()));
    put32(page + 4, node.left);
    put32(page + 8, node.right);
    // Dup and trail counts share one width and one mask, both written to the prefix so that decode
    // separates them the same way.
    const std::uint32_t countMask = (1u << format.countBits) - 1;
    // Shifting 1u by 32 is not defined, so a full 32-bit record field gets its mask directly.
    const std::uint32_t recordMask = format.recordBits >= 32 ? 0xFFFFFFFFu : ((1u << format.recordBits) - 1);
    put32(page + 14, recordMask);
    page[18] = static_cast<std::uint8_t>(countMask);
    page[19] = static_cast<std::uint8_t>(countMask);
    page[20] = static_cast<std::uint8_t>(format.recordBits);
    page[21] = static_cast<std::uint8_t>(format.countBits);
    page[22] = static_cast<std::uint8_t>(format.countBits);
    page[23] = static_cast<std::uint8_t>(format.entryBytes);
    int top = static_cast<int>(kPageSize);
    int used = static_cast<int>(node.size()) * format.entryBytes;
    for (std::size_t i = 0; i < node.size(); ++i) {
        int dup = 0;
        const int take = newKeyBytes(i == 0 ? nullptr : node.key(i - 1), node.key(i), keyLength, pad, &dup);
        used += take;
        if (used > kLeafSpace) return false;
        // This equals the key's trailing pad count, since newKeyBytes returned keyLength minus dup
        // minus trail.
        const int trail = keyLength - dup - take;
        // Packed from low to high: record, dup, trail, matching the shifts decode uses.
        const std::uint64_t v = static_cast<std::uint64_t>(node.records[i]) |
                                (static_cast<std::uint64_t>(dup) << format.recordBits) |
                                (static_cast<std::uint64_t>(trail) << (format.recordBits + format.countBits));
        std::uint8_t* e = page + 24 + i * format.entryBytes;
        for (int b = 0; b < format.entryBytes; ++b) e[b] = static_cast<std::uint8_t>(v >> (8 * b));
        top -= take;
        std::memcpy(page + top, node.key(i) + dup, static_cast<std::size_t>(take));
    }
    // Free space at offset 12 is the leaf space left after the entries and the key bytes.
    put16(page + 12, static_cast<std::uint32_t>(kLeafSpace - used));
    return true;
}

}  // namespace

void encode(const Node& node, std::uint8_t pad, std::uint8_t* page) {
    if (!encodeInto(node, pad, page)) throw Error(Error::Code::Corrupt, "index node overfilled");
}

// Encoding into a scratch page keeps `page` unchanged on failure, which Tree::place needs before
// it splits the node.
bool tryEncode(const Node& node, std::uint8_t pad, std::uint8_t* page) {
    std::uint8_t scratch[kPageSize];
    if (!encodeInto(node, pad, scratch)) return false;
    std::memcpy(page, scratch, kPageSize);
    return true;
}

}  // namespace dbf::cdx
