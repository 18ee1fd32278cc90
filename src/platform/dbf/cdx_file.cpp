/*
 * Reads and writes a compound index file made of 1024-byte headers and tree pages. The file header
 * at offset 0 holds the root of a directory tree keyed by 10-byte tag names, whose record values
 * are the offsets of tag headers. Each tag header holds its own key tree root, key length,
 * options, order and an expression pool. All access goes through the page buffer pages_, changed
 * in memory and written to disk by flush; cdx::Tree and cdx::encode handle the tree pages. touch
 * raises the change counter at bytes 8-11, which flush stores high byte first and takeUpChanges
 * compares with the disk before reloading everything. A CdxFile comes from create or open.
 */
#include "platform/dbf/cdx_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/dbf/table.h"
#include "platform/rt/xbase_text.h"

namespace dbf {
namespace {

constexpr std::uint32_t kHeaderSize = 1024;
// Tag names are at most 10 bytes, which is also the directory tree's key length, padded with
// blanks.
constexpr int kTagNameLength = 10;
// These are option bits at header byte 14: the file header carries all three, and tag headers
// carry compact and compound.
constexpr std::uint8_t kCompact = 0x20;
constexpr std::uint8_t kCompound = 0x40;
constexpr std::uint8_t kStructural = 0x80;

// Header fields are little-endian, except the change counter at offset 8, which is read and
// written high byte first.
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

using rt::upper;

std::string directoryKey(std::string_view name) {
    // For example "cust" gives "CUST" plus six blanks; a longer name is cut to 10 bytes.
    std::string key = upper(name).substr(0, kTagNameLength);
    key.resize(kTagNameLength, ' ');
    return key;
}

// Header fields shared by the file header and tag headers: root, free list
// (none), update counter, key length, options, signature, header and page sizes.
void writeCommonHeader(std::uint8_t* p, std::uint32_t root, int keyLength, std::uint8_t options,
                       std::string_view expression) {
    // Zeroing supplies the empty free list and update counter, and also the NUL bytes that end the
    // key and FOR texts in the pool.
    std::memset(p, 0, kHeaderSize);
    put32(p, root);
    // Key length goes at 12, options at 14, a 1 at 15, header size at 16 and page size at 18.
    put16(p + 12, static_cast<std::uint32_t>(keyLength));
    p[14] = options;
    p[15] = 1;
    put16(p + 16, kHeaderSize);
    put16(p + 18, kPageSize);
    // Expression pool: key text, NUL, then the (empty) FOR text, NUL.
    const auto keyBytes = static_cast<std::uint32_t>(expression.size() + 1);
    // Pool descriptor for an expression "NAME": keyBytes is 5, so the key runs from 512 with its
    // NUL at 516, and the FOR text starts at pool offset 5 with length 1 (just its NUL).
    put16(p + 502, 0);             // ascending
    put16(p + 504, keyBytes);      // FOR expression right after the key's NUL
    put16(p + 506, 1);
    put16(p + 508, 0);             // key expression at the start of the pool
    put16(p + 510, keyBytes);
    std::memcpy(p + 512, expression.data(), expression.size());
}

}  // namespace

CdxFile CdxFile::create(OsFile file) {
    CdxFile cdx(std::move(file));
    cdx.pages_.clear();
    // The header is reserved first on the cleared buffer; the code then addresses it at offset 0.
    cdx.pages_.allocate(kHeaderSize);
    cdx.writeFileHeader();
    const std::uint32_t root = cdx.emptyRootLeaf(kTagNameLength);
    // The file header was written with root 0 and is then patched with the directory leaf's
    // offset.
    put32(cdx.pages_.write(0, 4), root);
    cdx.flush();
    return cdx;
}

CdxFile CdxFile::open(OsFile file) {
    CdxFile cdx(std::move(file));
    cdx.pages_.load(cdx.file_);
    // A valid file holds at least the file header and one page.
    if (cdx.pages_.size() < kHeaderSize + kPageSize) throw Error(Error::Code::Corrupt, "index file too short");
    const std::uint8_t* h = cdx.pages_.read(0);
    // A key length of 10 in the file header marks the tag-name directory of a compound index.
    if (get16(h + 12) != kTagNameLength) throw Error(Error::Code::Corrupt, "not a compound index");
    cdx.counter_ = (static_cast<std::uint32_t>(h[8]) << 24) | (static_cast<std::uint32_t>(h[9]) << 16) |
                   (static_cast<std::uint32_t>(h[10]) << 8) | h[11];
    cdx.readTags();
    return cdx;
}

void CdxFile::writeFileHeader() {
    writeCommonHeader(pages_.write(0, kHeaderSize), 0, kTagNameLength, kStructural | kCompound | kCompact, "");
}

void CdxFile::writeTagHeader(std::uint32_t header, std::uint32_t root, int keyLength, std::string_view expression) {
    writeCommonHeader(pages_.write(header, kHeaderSize), root, keyLength, kCompound | kCompact, expression);
}

std::uint32_t CdxFile::emptyRootLeaf(int keyLength) {
    const std::uint32_t page = pages_.allocate();
    cdx::Node empty;
    empty.keyLength = keyLength;
    cdx::encode(empty, ' ', pages_.write(page));
    return page;
}

void CdxFile::readTags() {
    tags_.clear();
    cdx::Tree directory(pages_, 0, kTagNameLength, ' ');
    cdx::Cursor cursor;
    for (bool more = directory.first(cursor); more; more = directory.next(cursor)) {
        CdxTag tag;
        std::string name(reinterpret_cast<const char*>(cursor.key()), kTagNameLength);
        // An all-blank name gives npos, and npos + 1 wraps to 0, so the whole name is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        tag.name = upper(name);
        tag.header = cursor.record();
        // A tag header must start on a page boundary and lie wholly inside the loaded file.
        if (tag.header % kPageSize != 0 || !pages_.contains(tag.header, kHeaderSize))
            throw Error(Error::Code::Corrupt, "tag header outside the index file: " + tag.name);
        const std::uint8_t* h = pages_.read(tag.header);
        tag.keyLength = get16(h + 12);
        tag.options = h[14];
        tag.descending = get16(h + 502) != 0;
        if (tag.keyLength < 1 || tag.keyLength > 240) throw Error(Error::Code::Corrupt, "bad key length: " + tag.name);
        // The pool holds the key text and then the FOR text, each NUL-ended.
        const char* pool = reinterpret_cast<const char*>(h + 512);
        // strnlen keeps the read inside the 512-byte pool even when a NUL is missing.
        const std::size_t keyEnd = strnlen(pool, 512);
        tag.expression.assign(pool, keyEnd);
        // For keyEnd 4 the FOR text starts at pool offset 5 and is read for at most 507 bytes,
        // which ends exactly at the end of the pool.
        if (keyEnd + 1 < 512) tag.condition.assign(pool + keyEnd + 1, strnlen(pool + keyEnd + 1, 511 - keyEnd));
        // The tag's root offset sits at byte 0 of its header.
        if (!pages_.contains(get32(h), kPageSize)) throw Error(Error::Code::Corrupt, "tag root outside the file: " + tag.name);
        tags_.push_back(std::move(tag));
    }
    // Tags are ordered by header offset, not by the directory's name order, so tag indices follow
    // header position.
    std::sort(tags_.begin(), tags_.end(), [](const CdxTag& a, const CdxTag& b) { return a.header < b.header; });
}

int CdxFile::find(std::string_view name) const {
    // Lookup is case-insensitive because stored names are already upper case.
    const std::string wanted = upper(name);
    for (std::size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i].name == wanted) return static_cast<int>(i);
    return -1;
}

int CdxFile::addTag(std::string_view name, std::string_view expression, int keyLength) {
    std::string tagName = upper(name);
    // Trailing blanks are removed before the length check, so "CUST  " counts as 4 characters.
    tagName.erase(tagName.find_last_not_of(' ') + 1);
    if (tagName.empty() || tagName.size() > static_cast<std::size_t>(kTagNameLength))
        throw Error(Error::Code::BadArgument, "tag name must have 1 to 10 characters: " + std::string(name));
    // Limiting the key to 255 bytes leaves at least 256 of the pool's 512 bytes for its NUL and
    // the FOR text.
    if (expression.size() > 255) throw Error(Error::Code::BadArgument, "key expression too long");
    const int existing = find(tagName);
    if (existing >= 0) {
        // The header keeps its place (and the tag its rank); the old tree's
        // pages are left behind until the next zap rewrites the file.
        CdxTag& tag = tags_[existing];
        // A fresh empty root is written into the header in place, so the directory entry that
        // points at the header stays valid.
        const std::uint32_t root = emptyRootLeaf(keyLength);
        writeTagHeader(tag.header, root, keyLength, expression);
        tag.expression = std::string(expression);
        tag.condition.clear();
        tag.keyLength = keyLength;
        tag.options = kCompound | kCompact;
        tag.descending = false;
        touch();
        return existing;
    }
    // For a new tag the header comes first, then its empty root, then a directory entry that
    // points at the header.
    const std::uint32_t header = pages_.allocate(kHeaderSize);
    const std::uint32_t root = emptyRootLeaf(keyLength);
    writeTagHeader(header, root, keyLength, expression);
    const std::string key = directoryKey(tagName);
    cdx::Tree directory(pages_, 0, kTagNameLength, ' ');
    directory.insert(reinterpret_cast<const std::uint8_t*>(key.data()), header);
    tags_.push_back(CdxTag{tagName, std::string(expression), "", header, keyLength,
                           static_cast<std::uint8_t>(kCompound | kCompact), false});
    touch();
    return static_cast<int>(tags_.size()) - 1;
}

void CdxFile::zap() {
    // A copy is needed because the page buffer and tags_ are cleared and rebuilt from it.
    std::vector<CdxTag> old = tags_;
    // Every tag is rebuilt with an empty tree, which drops all keys and the pages abandoned by
    // addTag.
    pages_.clear();
    pages_.allocate(kHeaderSize);
    writeFileHeader();
    put32(pages_.write(0, 4), emptyRootLeaf(kTagNameLength));
    tags_.clear();
    for (const CdxTag& tag : old) {
        // addTag writes ascending order, compact and compound options and an empty FOR text, so
        // only other tags need their header patched afterwards.
        if (tag.condition.empty() && !tag.descending) {
            addTag(tag.name, tag.expression, tag.keyLength);
        } else {
            // Conditions and descending order are kept as they were declared.
            const int at = addTag(tag.name, tag.expression, tag.keyLength);
            CdxTag& added = tags_[at];
            std::uint8_t* h = pages_.write(added.header, kHeaderSize);
            h[14] = tag.options;
            put16(h + 502, tag.descending ? 1 : 0);
            const auto keyBytes = static_cast<std::uint32_t>(tag.expression.size() + 1);
            // One byte is kept for the FOR text's NUL: a key of 5 bytes leaves room for 506. A
            // longer condition is cut in the file, while added.condition keeps the full text.
            const std::size_t room = 512 - keyBytes - 1;
            const std::size_t length = std::min(tag.condition.size(), room);
            std::memcpy(h + 512 + keyBytes, tag.condition.data(), length);
            // The stored FOR length counts the NUL, matching the 1 that writeCommonHeader writes
            // for an empty condition.
            put16(h + 506, static_cast<std::uint32_t>(length + 1));
            added.condition = tag.condition;
            added.options = tag.options;
            added.descending = tag.descending;
        }
    }
    touch();
}

// Only the 4-byte counter and the file size are read; if both match the copy in memory nothing
// happens, otherwise the whole file is reloaded and the tags reread. A pending counter change is
// dropped on reload.
bool CdxFile::takeUpChanges() {
    std::uint8_t counter[4];
    if (file_.readAt(counter, sizeof counter, 8) != sizeof counter)
        throw Error(Error::Code::Corrupt, "index file too short: " + file_.path().string());
    const std::uint32_t onDisk = (static_cast<std::uint32_t>(counter[0]) << 24) |
                                 (static_cast<std::uint32_t>(counter[1]) << 16) |
                                 (static_cast<std::uint32_t>(counter[2]) << 8) | counter[3];
    // The size check catches a file that grew while its counter stayed the same.
    if (onDisk == counter_ && file_.size() == pages_.size()) return false;
    pages_.load(file_);
    counter_ = onDisk;
    counterDirty_ = false;
    readTags();
    return true;
}

void CdxFile::touch() {
    // The rise stays in memory until flush writes it into the header.
    ++counter_;
    counterDirty_ = true;
}

void CdxFile::flush() {
    if (counterDirty_) {
        // The counter is kept high byte first, as other engines read it.
        std::uint8_t* p = pages_.write(8, 4);
        p[0] = static_cast<std::uint8_t>(counter_ >> 24);
        p[1] = static_cast<std::uint8_t>(counter_ >> 16);
        p[2] = static_cast<std::uint8_t>(counter_ >> 8);
        p[3] = static_cast<std::uint8_t>(counter_);
        counterDirty_ = false;
    }
    pages_.flush(file_);
}

}  // namespace dbf
