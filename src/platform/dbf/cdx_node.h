#pragma once
// One node of a compact index tree, decoded: its keys (fixed length, padded),
// record numbers and, for interior nodes, child offsets. Leaves are stored
// compressed (duplicate and trailing-byte counts); interior nodes hold full keys.
#include <cstdint>
#include <cstring>
#include <vector>

namespace dbf::cdx {

inline constexpr std::uint32_t kNoPage = 0xFFFFFFFFu;
inline constexpr std::uint16_t kRootBit = 1;
inline constexpr std::uint16_t kLeafBit = 2;
inline constexpr int kLeafSpace = 488;      // bytes after the 24-byte leaf prefix
inline constexpr int kInteriorSpace = 500;  // bytes after the 12-byte node prefix

struct Node {
    std::uint16_t attributes = kLeafBit | kRootBit;
    std::uint32_t left = kNoPage;
    std::uint32_t right = kNoPage;
    int keyLength = 0;
    std::vector<std::uint8_t> keys;       // size() * keyLength bytes
    std::vector<std::uint32_t> records;
    std::vector<std::uint32_t> children;  // interior nodes only

    bool leaf() const { return (attributes & kLeafBit) != 0; }
    bool root() const { return (attributes & kRootBit) != 0; }
    std::size_t size() const { return records.size(); }
    const std::uint8_t* key(std::size_t i) const { return keys.data() + i * keyLength; }

    void insert(std::size_t at, const std::uint8_t* key, std::uint32_t record, std::uint32_t child = 0);
    void set(std::size_t at, const std::uint8_t* key, std::uint32_t record);
    void erase(std::size_t at);
    // Moves entries [from, size()) into `tail` (which keeps its own links).
    void splitInto(std::size_t from, Node& tail);
    void clearEntries();
};

// Keys order by their bytes, then by record number.
inline int compare(const std::uint8_t* a, std::uint32_t ra, const std::uint8_t* b, std::uint32_t rb, int length) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(length));
    if (c != 0) return c;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

struct LeafFormat {
    int entryBytes;  // N
    int recordBits;  // R
    int countBits;   // D = T
};
// The entry layout for keys of `keyLength` bytes and record numbers up to `maxRecord`.
LeafFormat leafFormat(int keyLength, std::uint32_t maxRecord);
int interiorCapacity(int keyLength);

// Bytes the key text of `key` takes after `previous` (nullptr for the first
// entry of a node); *dup receives the shared leading byte count.
int newKeyBytes(const std::uint8_t* previous, const std::uint8_t* key, int keyLength, std::uint8_t pad, int* dup);


// Decoding checks every count and offset against the page and throws
// Error::Corrupt; encoding writes the whole 512-byte page.
void decode(const std::uint8_t* page, int keyLength, std::uint8_t pad, Node& out);
void encode(const Node& node, std::uint8_t pad, std::uint8_t* page);
// Encodes into `page` only when the node fits in one page; false otherwise.
bool tryEncode(const Node& node, std::uint8_t pad, std::uint8_t* page);

}  // namespace dbf::cdx
