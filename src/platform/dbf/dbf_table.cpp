/*
 * Keeps one DBF file open as a cursor over its records. The current record lives in record_, with
 * original_ holding it as it was loaded. The put methods mark it dirty, and commit writes it back
 * and moves its entry in each index tree by comparing the keys of the two copies. Appended records
 * gather in pending_ and go to the file together, followed by an end-of-file byte; the header's
 * count and date are rewritten only when headerDirty_ is set. On a shared table, writing happens
 * under a write lock that first takes up records and index pages other writers changed, and
 * settle, called at the start of every move, commits and releases it. Tags whose keys_ entry is
 * empty make the table refuse writes.
 */
#include "platform/dbf/dbf_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/dbf/number_text.h"
#include "platform/dbf/structural_index.h"
#include "platform/dbf/write_lock.h"
#include "platform/rt/xbase_text.h"

namespace dbf {
namespace {

// Buffered appends are written out once they reach 64 KiB.
constexpr std::size_t kAppendBuffer = 1u << 16;

// Types whose empty value is zero bytes rather than spaces.
bool binaryType(char type) { return type == 'I' || type == 'B' || type == 'Y' || type == 'T' || type == '0'; }

}  // namespace

// fixedHeader is copied as the first fixed_.size() bytes of the file; the table starts positioned
// at end of file.
DbfTable::DbfTable(OsFile file, DbfHeader header, const std::uint8_t* fixedHeader, bool readOnly, FileLock lock,
                   rt::ErrorHandler& errors)
    : file_(std::move(file)), header_(std::move(header)), readOnly_(readOnly), lock_(lock), errors_(errors) {
    std::memcpy(fixed_.data(), fixedHeader, fixed_.size());
    record_.resize(header_.recordLength);
    setEof();
}

DbfTable::~DbfTable() {
    try {
        flush();
    } catch (...) {
        // Closing never throws; what could not be written is lost with the table.
    }
}

// ---------------------------------------------------------------- index

void DbfTable::attachIndex(bool create) {
    // If the index file exists it is opened; if not, it is created only when create is set and the
    // table is writable; otherwise cdx_ stays empty and the table has no tags.
    const std::filesystem::path indexFile = indexFileOf(file_.path());
    std::error_code ec;
    if (std::filesystem::exists(indexFile, ec)) {
        OsFile index = OsFile::open(indexFile, !readOnly_, lock_);
        // Read while no writer of the shared table is halfway through its changes.
        std::optional<WriteLockGuard> reading;
        if (lock_ == FileLock::Shared) reading.emplace(file_, WriteLockGuard::Mode::Read);
        cdx_.emplace(CdxFile::open(std::move(index)));
    } else if (create && !readOnly_) {
        OsFile file = OsFile::open(indexFile, true, lock_, true);
        // A failed create removes the file and rethrows.
        try {
            cdx_.emplace(CdxFile::create(std::move(file)));
        } catch (const Error&) {
            // A half-written index would be refused as damaged at every later open.
            std::filesystem::remove(indexFile, ec);
            throw;
        }
    } else {
        return;
    }
    // The first tag, if any, becomes the controlling order.
    rebuildTrees();
    order_ = cdx_->tags().empty() ? -1 : 0;
    // Every tag must follow what is written here; one the engine cannot keep
    // current refuses the table rather than fall behind the records.
    if (!readOnly_)
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (!keys_[i]) throw unkeptTag(i);
    markStructuralIndex();
}

// Names the tag with its expression and, when it has one, its FOR condition.
Error DbfTable::unkeptTag(std::size_t tag) const {
    const CdxTag& t = cdx_->tags()[tag];
    return Error(Error::Code::BadArgument, "tag " + t.name + " has a key the engine cannot keep current: " +
                                               t.expression + (t.condition.empty() ? "" : " for " + t.condition));
}

// keys_ and trees_ get one entry per tag, at the same position as the tag. A keys_ entry is empty
// when the expression cannot be parsed, and such a tree is built with a space as its pad. The
// cursor is reset because it points into the trees being replaced.
void DbfTable::rebuildTrees() {
    keys_.clear();
    trees_.clear();
    if (!cdx_) return;
    for (std::size_t i = 0; i < cdx_->tags().size(); ++i) {
        const CdxTag& tag = cdx_->tags()[i];
        std::optional<KeyExpression> key =
            KeyExpression::parse(tag.expression, header_.fields, header_.offsets, tag.keyLength);
        // A condition (FOR) the engine does not evaluate: the tag cannot be kept current.
        if (key && !tag.condition.empty()) key.reset();
        trees_.push_back(cdx_->tree(static_cast<int>(i), key ? key->pad() : ' '));
        keys_.push_back(std::move(key));
    }
    cursor_ = cdx::Cursor{};
}

// Sets the structural-index bit in byte 28 at most once and writes only that byte to disk.
void DbfTable::markStructuralIndex() {
    if (readOnly_ || (fixed_[28] & kStructuralIndexFlag)) return;
    fixed_[28] |= kStructuralIndexFlag;
    header_.tableFlags = fixed_[28];
    file_.writeAt(&fixed_[28], 1, 28);
}

// The expression is parsed before any lock is taken or index created, so an unsupported key fails
// without touching the files.
void DbfTable::createTag(std::string_view tag, std::string_view keyExpression) {
    requireWritable();
    settle();
    std::optional<KeyExpression> key = KeyExpression::parse(keyExpression, header_.fields, header_.offsets);
    if (!key) throw Error(Error::Code::BadArgument, "key expression not supported: " + std::string(keyExpression));
    // The lock taken here is held while the tag is built; goTop settles, which publishes the
    // changes and releases it.
    if (sharedWriter()) beginSharedWrite();  // ended by goTop below
    if (!cdx_) attachIndex(true);
    const int at = cdx_->addTag(tag, keyExpression, key->length());
    rebuildTrees();
    buildTag(at);
    // As an index built on the spot, the new tag becomes the controlling order.
    order_ = at;
    goTop();
}

// Reads the records in chunks of about 64 KiB and inserts the key of each. Buffered appends are
// written first so the reads see them.
void DbfTable::buildTag(int tag) {
    if (header_.recordCount == 0) return;
    writePending();
    const KeyExpression& key = *keys_[tag];
    cdx::Tree& tree = trees_[tag];
    std::vector<std::uint8_t> keyBytes(key.length());
    const std::size_t perChunk = std::max<std::size_t>(1, (1u << 16) / header_.recordLength);
    std::vector<std::uint8_t> chunk(perChunk * header_.recordLength);
    // Example: 1000 records at 655 per chunk (records of 100 bytes) read 655 from record 1, then
    // 345 from record 656.
    for (std::uint32_t first = 1; first <= header_.recordCount; first += static_cast<std::uint32_t>(perChunk)) {
        const std::uint32_t count =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(perChunk, header_.recordCount - first + 1));
        const std::size_t bytes = static_cast<std::size_t>(count) * header_.recordLength;
        if (file_.readAt(chunk.data(), bytes, recordOffset(first)) != bytes)
            throw Error(Error::Code::Corrupt, "table shorter than its record count");
        for (std::uint32_t i = 0; i < count; ++i) {
            key.evaluate(chunk.data() + static_cast<std::size_t>(i) * header_.recordLength, keyBytes.data());
            tree.insert(keyBytes.data(), first + i);
        }
    }
    cdx_->touch();
}

std::vector<std::string> DbfTable::tags() const {
    std::vector<std::string> names;
    if (cdx_)
        for (const CdxTag& tag : cdx_->tags()) names.push_back(tag.name);
    return names;
}

// The flag is true only for an ascending tag with no FOR condition.
std::vector<TagKey> DbfTable::tagKeys() const {
    std::vector<TagKey> keys;
    if (cdx_)
        for (const CdxTag& tag : cdx_->tags())
            keys.push_back({tag.name, tag.expression, !tag.descending && tag.condition.empty()});
    return keys;
}

// An empty name returns to record-number order; an unknown name throws and leaves the order as it
// was.
void DbfTable::setOrder(std::string_view tag) {
    settle();
    if (tag.empty()) {
        order_ = -1;
        return;
    }
    const int at = cdx_ ? cdx_->find(tag) : -1;
    if (at < 0) throw Error(Error::Code::BadArgument, "no tag " + std::string(tag));
    order_ = at;
    cursor_ = cdx::Cursor{};
}

std::string DbfTable::order() const { return order_ < 0 ? std::string() : cdx_->tags()[order_].name; }

bool DbfTable::descendingOrder() const { return order_ >= 0 && cdx_->tags()[order_].descending; }

// ---------------------------------------------------------------- records

std::uint64_t DbfTable::recordOffset(std::uint32_t recNo) const {
    // Record numbers start at 1: with a header of 65 bytes and records of 30, record 3 starts at
    // 65 + 60 = 125.
    return header_.headerLength + static_cast<std::uint64_t>(recNo - 1) * header_.recordLength;
}

// Text fields and the flag byte become spaces, and a space is kActiveFlag; binary types, 4-byte M
// fields and G fields become zero bytes.
void DbfTable::blank(std::vector<std::uint8_t>& record) const {
    record.assign(header_.recordLength, ' ');
    for (std::size_t i = 0; i < header_.fields.size(); ++i) {
        const Field& field = header_.fields[i];
        const bool binaryMemo = field.type == 'M' && field.width == 4;
        if (binaryType(field.type) || binaryMemo || field.type == 'G')
            std::memset(record.data() + header_.offsets[i], 0, static_cast<std::size_t>(field.width));
    }
}

// Buffered appends are written first so a record still in pending_ is read from the file. Bytes
// past the end of the file read as spaces.
void DbfTable::load(std::uint32_t recNo) {
    writePending();
    const std::size_t got = file_.readAt(record_.data(), record_.size(), recordOffset(recNo));
    if (got < record_.size()) std::fill(record_.begin() + static_cast<std::ptrdiff_t>(got), record_.end(), ' ');
    original_ = record_;
    recNo_ = recNo;
    eof_ = false;
}

// End of file is a blank record numbered one past the last, so stepping back from it reaches the
// last record.
void DbfTable::setEof() {
    blank(record_);
    original_ = record_;
    recNo_ = header_.recordCount + 1;
    eof_ = true;
}

// Besides read-only opening, any tag the engine cannot keep current refuses every write.
void DbfTable::requireWritable() const {
    if (readOnly_) throw Error(Error::Code::BadArgument, "table opened read-only: " + file_.path().string());
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (!keys_[i]) throw unkeptTag(i);
}

// Commits the current record and, on a shared table, publishes the changes and releases the write
// lock.
void DbfTable::settle() {
    commit();
    endSharedWrite();
}

// The record count only grows here, and it is capped at the whole records the file holds: a file
// of 1000 bytes with a header of 98 and records of 30 holds 30. A cursor at end of file moves to
// the new end.
void DbfTable::takeUpOtherWriters() {
    // Records other writers appended: the count in the header, as far as the
    // file holds them.
    std::uint8_t count[4];
    if (file_.readAt(count, sizeof count, 4) == sizeof count) {
        std::uint32_t onDisk = static_cast<std::uint32_t>(count[0]) | (static_cast<std::uint32_t>(count[1]) << 8) |
                               (static_cast<std::uint32_t>(count[2]) << 16) |
                               (static_cast<std::uint32_t>(count[3]) << 24);
        const std::uint64_t size = file_.size();
        const std::uint64_t present =
            size > header_.headerLength ? (size - header_.headerLength) / header_.recordLength : 0;
        if (onDisk > present) onDisk = static_cast<std::uint32_t>(present);
        if (onDisk > header_.recordCount) {
            const bool atEnd = eof_;
            header_.recordCount = onDisk;
            if (atEnd) recNo_ = header_.recordCount + 1;
        }
    }
    // Index pages other writers changed: the whole index read again.
    if (!cdx_) return;
    const std::string controlling = order();
    // When takeUpChanges reports nothing to take up, the trees stay as they are.
    if (!cdx_->takeUpChanges()) return;
    rebuildTrees();
    // The controlling tag is found again by name, since the reread index may hold its tags in
    // other places; if it is gone, find gives -1 and the order becomes record number.
    order_ = controlling.empty() ? -1 : cdx_->find(controlling);
    if (!readOnly_)
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (!keys_[i]) throw unkeptTag(i);
}

// Throws InUse when the lock cannot be had; once it is held, other writers' appends are taken up,
// so new records go after theirs.
WriteLockGuard DbfTable::takeWriteLock() {
    WriteLockGuard lock(file_, WriteLockGuard::Mode::Write);
    if (!lock.held())
        throw Error(Error::Code::InUse, "table being written by another program: " + file_.path().string());
    takeUpOtherWriters();
    return lock;
}

// Does nothing while a lock is already held, so a run of appends keeps the same lock.
void DbfTable::beginSharedWrite() {
    if (!writeLock_) writeLock_.emplace(takeWriteLock());
}

// The guard moves to a local, so it is released at the end of the method even when publishChanges
// throws, and writeLock_ is already empty by then.
void DbfTable::endSharedWrite() {
    if (!writeLock_) return;
    // Released when the writing ends, whether it ends well or not.
    const WriteLockGuard lock = std::move(*writeLock_);
    writeLock_.reset();
    publishChanges();
}

// Appends, header and index go to disk in that order.
void DbfTable::publishChanges() {
    writePending();
    writeHeader();
    if (cdx_) cdx_->flush();
}

// If the read lock cannot be had, the table keeps its current view of the file.
void DbfTable::refreshShared() {
    if (lock_ != FileLock::Shared) return;
    // Read while no writer is halfway through its changes.
    const WriteLockGuard reading(file_, WriteLockGuard::Mode::Read);
    if (!reading.held()) return;
    takeUpOtherWriters();
}

// An appended record gets its new key inserted in every tree. A changed record has its entry moved
// only in trees where its key changed: if a name field goes from "A" to "B", the "A" entry is
// removed and a "B" entry is inserted with the same record number.
void DbfTable::commit() {
    if (!dirty_) return;
    // A record of a shared table changed outside a run of appends is written
    // under the write lock on its own; the lock goes when the commit ends,
    // whether it ends well or not, and a record whose write failed stays
    // changed, to be written again.
    std::optional<WriteLockGuard> ownWrite;
    if (sharedWriter() && !writeLock_) ownWrite.emplace(takeWriteLock());
    writeRecord();
    bool changed = false;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const KeyExpression& key = *keys_[i];
        newKey_.resize(key.length());
        key.evaluate(record_.data(), newKey_.data());
        if (appended_) {
            trees_[i].insert(newKey_.data(), recNo_);
            changed = true;
            continue;
        }
        oldKey_.resize(key.length());
        key.evaluate(original_.data(), oldKey_.data());
        if (oldKey_ == newKey_) continue;
        trees_[i].remove(oldKey_.data(), recNo_);
        trees_[i].insert(newKey_.data(), recNo_);
        changed = true;
    }
    // The index is marked as changed only when some tree was.
    if (changed) cdx_->touch();
    original_ = record_;
    dirty_ = false;
    appended_ = false;
    // ownWrite is released only after this publish, when the method ends.
    if (ownWrite) publishChanges();
}

void DbfTable::writeRecord() {
    // An appended record joins pending_ only when it directly follows the buffered run: with
    // pendingFirst_ 10 and three records buffered, the next must be record 13. Otherwise, or once
    // the buffer reaches kAppendBuffer, the run is written first.
    if (appended_) {
        // Appended records gather and go to the file together. Writing comes
        // first, so that a failing write leaves the record to commit again.
        if (!pending_.empty() && (recNo_ != pendingFirst_ + pending_.size() / header_.recordLength ||
                                  pending_.size() >= kAppendBuffer))
            writePending();
        if (pending_.empty()) pendingFirst_ = recNo_;
        pending_.insert(pending_.end(), record_.begin(), record_.end());
    } else {
        // A changed record is written in place at its own offset.
        writePending();
        file_.writeAt(record_.data(), record_.size(), recordOffset(recNo_));
    }
}

// Each run ends with the end-of-file byte, and the next run starts at that byte's offset and
// overwrites it. On failure the byte is taken off again, so a retry does not write it twice.
void DbfTable::writePending() {
    if (pending_.empty()) return;
    // The end-of-file mark follows the last record.
    pending_.push_back(kEndOfFile);
    const std::uint64_t offset = recordOffset(pendingFirst_);
    try {
        file_.writeAt(pending_.data(), pending_.size(), offset);
    } catch (...) {
        pending_.pop_back();
        throw;
    }
    pending_.clear();
}

// Date and count are written with the rest of the fixed bytes, from fixed_, which also keeps the
// flags.
void DbfTable::writeHeader() {
    if (!headerDirty_) return;
    const rt::Date today = rt::Date::today();
    fixed_[1] = static_cast<std::uint8_t>(today.year() - 1900);
    fixed_[2] = static_cast<std::uint8_t>(today.month());
    fixed_[3] = static_cast<std::uint8_t>(today.day());
    for (int i = 0; i < 4; ++i) fixed_[4 + i] = static_cast<std::uint8_t>(header_.recordCount >> (8 * i));
    file_.writeAt(fixed_.data(), fixed_.size(), 0);
    headerDirty_ = false;
}

// Read-only tables write nothing.
void DbfTable::flush() {
    if (!file_.isOpen()) return;
    if (!readOnly_) {
        settle();
        writePending();
        writeHeader();
        if (cdx_) cdx_->flush();
    }
}

// The previous record is committed first. The count stops at 0xFFFFFFFE so the end-of-file record
// number, count + 1, still fits in 32 bits.
void DbfTable::appendBlank() {
    requireWritable();
    commit();
    // A run of appends holds the write lock until the program turns to
    // something else; the new record goes after what other writers appended.
    if (sharedWriter()) beginSharedWrite();
    if (header_.recordCount == 0xFFFFFFFEu) throw Error(Error::Code::BadArgument, "table full");
    ++header_.recordCount;
    blank(record_);
    original_ = record_;
    recNo_ = header_.recordCount;
    eof_ = bof_ = false;
    dirty_ = appended_ = true;
    headerDirty_ = true;
}

// Only an exclusive open may do this. Pending appends and an unsaved record change are discarded.
void DbfTable::zap() {
    requireWritable();
    if (lock_ != FileLock::Exclusive)
        throw Error(Error::Code::BadArgument, "removing every record needs the table open exclusively");
    dirty_ = appended_ = false;
    pending_.clear();
    // The header's count first: a failure after it leaves records beyond the
    // count, never a count beyond the records.
    const std::uint32_t before = header_.recordCount;
    header_.recordCount = 0;
    headerDirty_ = true;
    try {
        writeHeader();
    } catch (const Error&) {
        header_.recordCount = before;
        throw;
    }
    const std::uint8_t end = kEndOfFile;
    // The file is cut back to the header and ends with the end-of-file byte.
    file_.truncate(header_.headerLength);
    file_.writeAt(&end, 1, header_.headerLength);
    if (cdx_) {
        cdx_->zap();
        // Trees are rebuilt because the old ones refer to the emptied index.
        rebuildTrees();
    }
    setEof();
    bof_ = true;
}

// ---------------------------------------------------------------- navigation

void DbfTable::setHideDeleted(bool hide) { hideDeleted_ = hide; }

// Moves from n in one direction to the first record hidden() does not report. Stepping back from
// record 1 gives 0, which ends the loop, as does passing the count.
bool DbfTable::naturalScan(std::uint32_t n, bool forward) {
    while (n >= 1 && n <= header_.recordCount) {
        load(n);
        if (!hidden()) return true;
        n = forward ? n + 1 : n - 1;
    }
    return false;
}

bool DbfTable::naturalStep(bool forward) {
    // Going backward from end of file lands on the last visible record.
    if (eof_) return forward ? false : naturalScan(header_.recordCount, false);
    return naturalScan(forward ? recNo_ + 1 : recNo_ - 1, forward);
}

// The stamp changes when the index does, so a cursor with an old stamp or on another record must
// be found again.
bool DbfTable::syncCursor() {
    // The cursor follows the current record; after any change of the index it
    // is found again from the record's key.
    if (cursor_.stamp == cdx_->stamp() && cursor_.valid() && cursor_.record() == recNo_) return true;
    const KeyExpression* key = keys_[order_] ? &*keys_[order_] : nullptr;
    if (!key) {
        // A key the engine cannot evaluate: find the record by walking the order.
        for (bool more = trees_[order_].first(cursor_); more; more = trees_[order_].next(cursor_))
            if (cursor_.record() == recNo_) return true;
        return false;
    }
    newKey_.resize(key->length());
    key->evaluate(record_.data(), newKey_.data());
    return trees_[order_].seek(cursor_, newKey_.data(), recNo_) && cursor_.record() == recNo_;
}

// In a descending tag, moving forward walks the tree backward, so the step direction is forward
// differing from descending.
bool DbfTable::loadFromCursor(bool forward) {
    // Skips entries of hidden records (and entries beyond the table) in the direction of travel.
    for (;;) {
        if (!cursor_.valid()) return false;
        const std::uint32_t n = cursor_.record();
        if (n >= 1 && n <= header_.recordCount) {
            load(n);
            if (!hidden()) return true;
        }
        const bool more = (forward != descendingOrder()) ? trees_[order_].next(cursor_) : trees_[order_].previous(cursor_);
        if (!more) return false;
    }
}

// The top of a descending order is the tree's last entry.
bool DbfTable::orderStart(bool top) {
    const bool ok = (top != descendingOrder()) ? trees_[order_].first(cursor_) : trees_[order_].last(cursor_);
    return ok && loadFromCursor(top);
}

// If the current record cannot be found in the order, the step fails.
bool DbfTable::orderStep(bool forward) {
    if (eof_) return forward ? false : orderStart(false);
    if (!syncCursor()) return false;
    const bool more = (forward != descendingOrder()) ? trees_[order_].next(cursor_) : trees_[order_].previous(cursor_);
    return more && loadFromCursor(forward);
}

// With nothing visible, the table is at end and beginning of file at once.
void DbfTable::goTop() {
    settle();
    refreshShared();
    bof_ = false;
    const bool found = order_ >= 0 ? orderStart(true) : naturalScan(1, true);
    if (!found) {
        setEof();
        bof_ = true;
    }
}

void DbfTable::goBottom() {
    settle();
    refreshShared();
    bof_ = false;
    bool found;
    if (order_ >= 0) {
        found = orderStart(false);
    } else {
        found = naturalScan(header_.recordCount, false);
    }
    if (!found) {
        setEof();
        bof_ = true;
    }
}

// A count of 0 rereads the current record from the file. Stepping stops at the first move that
// fails: forward, that leaves the table at end of file; backward, it goes back to the record the
// failed step started from, with bof_ set.
void DbfTable::skip(long count) {
    settle();
    if (count == 0) {
        if (!eof_) load(recNo_);
        return;
    }
    const bool forward = count > 0;
    bof_ = false;
    for (long i = 0; i < (forward ? count : -count); ++i) {
        const std::uint32_t from = recNo_;
        const bool wasEof = eof_;
        const bool moved = order_ >= 0 ? orderStep(forward) : naturalStep(forward);
        if (moved) continue;
        if (forward) {
            setEof();
        } else {
            // Before the first record: stay on it, flagged as beginning of file.
            if (wasEof) {
                setEof();
            } else {
                load(from);
            }
            bof_ = true;
        }
        return;
    }
}

// Record numbers outside 1..count go to end of file; a record in range is loaded even when it is
// deleted.
void DbfTable::go(std::uint32_t recNo) {
    settle();
    bof_ = false;
    if (recNo >= 1 && recNo <= header_.recordCount)
        load(recNo);
    else
        setEof();
}

// Without hiding, this is just the count. With hiding, byte 0 of each record is read in chunks and
// records flagged deleted are not counted; records past a short read are not counted.
std::uint32_t DbfTable::liveCount() {
    settle();
    writePending();
    if (!hideDeleted_) return header_.recordCount;
    std::uint32_t live = 0;
    const std::size_t perChunk = std::max<std::size_t>(1, (1u << 16) / header_.recordLength);
    std::vector<std::uint8_t> chunk(perChunk * header_.recordLength);
    for (std::uint32_t first = 1; first <= header_.recordCount; first += static_cast<std::uint32_t>(perChunk)) {
        const std::uint32_t count =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(perChunk, header_.recordCount - first + 1));
        const std::size_t got = file_.readAt(chunk.data(), static_cast<std::size_t>(count) * header_.recordLength,
                                             recordOffset(first));
        for (std::size_t i = 0; i < got / header_.recordLength; ++i)
            if (chunk[i * header_.recordLength] != kDeletedFlag) ++live;
    }
    return live;
}

// Without a parsed key, the text is searched as it stands, and it is cut to the tag's key length.
// Hidden records can be skipped onto a record whose key does not start with the search bytes; that
// record stays current and false is returned.
bool DbfTable::seek(std::string_view text) {
    settle();
    if (order_ < 0) throw Error(Error::Code::BadArgument, "seek needs a controlling order");
    bof_ = false;
    std::vector<std::uint8_t> key = keys_[order_] ? keys_[order_]->searchKey(text)
                                                  : std::vector<std::uint8_t>(text.begin(), text.end());
    key.resize(std::min<std::size_t>(key.size(), static_cast<std::size_t>(cdx_->tags()[order_].keyLength)));
    // An empty key is a prefix of every key: it finds the first record in the order.
    const bool found = key.empty() ? trees_[order_].first(cursor_)
                                   : trees_[order_].seekPrefix(cursor_, key.data(), static_cast<int>(key.size()));
    if (!found || !loadFromCursor(true)) {
        setEof();
        return false;
    }
    return key.empty() || std::memcmp(cursor_.key(), key.data(), key.size()) == 0;
}

// ---------------------------------------------------------------- fields

bool DbfTable::deleted() const { return !eof_ && record_[0] == kDeletedFlag; }

// Only byte 0 changes; at end of file nothing happens and nothing is checked.
void DbfTable::setDeleted(bool deleted) {
    if (eof_) return;
    requireWritable();
    record_[0] = deleted ? kDeletedFlag : kActiveFlag;
    dirty_ = true;
}

// Names match without regard to case; -1 means no such field.
int DbfTable::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < header_.fields.size(); ++i) {
        if (rt::equalsIgnoringCase(header_.fields[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

const Field& DbfTable::checkField(int field) const {
    if (field < 0 || static_cast<std::size_t>(field) >= header_.fields.size())
        throw Error(Error::Code::BadArgument, "no field number " + std::to_string(field));
    return header_.fields[field];
}

// The field's full width, padding included.
std::string DbfTable::getRaw(int field) const {
    const Field& f = checkField(field);
    return std::string(reinterpret_cast<const char*>(fieldBytes(field)), static_cast<std::size_t>(f.width));
}

std::string DbfTable::getString(int field) const { return getRaw(field); }

double DbfTable::getNumber(int field) const {
    const Field& f = checkField(field);
    const std::uint8_t* p = fieldBytes(field);
    switch (f.type) {
        case 'I':
            if (f.width == 4) {
                std::uint32_t v = 0;
                for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
                return static_cast<double>(static_cast<std::int32_t>(v));
            }
            return 0.0;
        case 'B':
            if (f.width == 8) {
                double v;
                std::memcpy(&v, p, 8);
                return v;
            }
            return 0.0;
        case 'Y':
            if (f.width == 8) {
                std::int64_t v;
                std::memcpy(&v, p, 8);
                return static_cast<double>(v) / 10000.0;
            }
            return 0.0;
        default: return parseNumber(std::string_view(reinterpret_cast<const char*>(p), f.width));
    }
}

// A field that is not an 8-byte D gives a default Date.
rt::Date DbfTable::getDate(int field) const {
    const Field& f = checkField(field);
    if (f.type != 'D' || f.width != 8) return rt::Date();
    return rt::Date::fromDtos(std::string_view(reinterpret_cast<const char*>(fieldBytes(field)), 8));
}

// Only T, t, Y and y are true; a blank byte is false.
bool DbfTable::getLogical(int field) const {
    checkField(field);
    const char c = static_cast<char>(fieldBytes(field)[0]);
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

// The field number is checked even at end of file, where the text is then dropped. Text is cut or
// space-padded to the width: "ab" in a field of 5 becomes "ab   ".
void DbfTable::putString(int field, std::string_view text) {
    const Field& f = checkField(field);
    if (eof_) return;  // no record to assign to
    requireWritable();
    std::uint8_t* p = fieldBytes(field);
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(f.width));
    std::memcpy(p, text.data(), n);
    std::memset(p + n, ' ', static_cast<std::size_t>(f.width) - n);
    dirty_ = true;
}

void DbfTable::putNumber(int field, double value) {
    const Field& f = checkField(field);
    if (eof_) return;
    requireWritable();
    std::uint8_t* p = fieldBytes(field);
    switch (f.type) {
        case 'N':
        case 'F':
            if (!rt::retryOrDefault(errors_, [&]() -> std::optional<rt::RuntimeError> {
                    const auto text = formatNumber(value, f.width, f.decimals);
                    if (!text) return rt::RuntimeError{rt::ErrorKind::DataWidth, "DBFCDX", 1021, "Data width error",
                                                       f.name, true, true};
                    std::memcpy(p, text->data(), text->size());
                    return std::nullopt;
                }))
                std::memset(p, '*', static_cast<std::size_t>(f.width));
            break;
        case 'I': {
            if (f.width != 4) throw Error(Error::Code::BadArgument, "integer field of width " + std::to_string(f.width));
            const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(value)));
            for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
            break;
        }
        case 'B':
            if (f.width != 8) throw Error(Error::Code::BadArgument, "double field of width " + std::to_string(f.width));
            std::memcpy(p, &value, 8);
            break;
        default: throw Error(Error::Code::BadArgument, "not a number field: " + f.name);
    }
    dirty_ = true;
}

// dtos gives the 8 characters the field holds.
void DbfTable::putDate(int field, rt::Date date) {
    const Field& f = checkField(field);
    if (eof_) return;
    requireWritable();
    if (f.type != 'D' || f.width != 8) throw Error(Error::Code::BadArgument, "not a date field: " + f.name);
    const std::string text = date.dtos();
    std::memcpy(fieldBytes(field), text.data(), 8);
    dirty_ = true;
}

// Stored as T or F.
void DbfTable::putLogical(int field, bool value) {
    const Field& f = checkField(field);
    if (eof_) return;
    requireWritable();
    if (f.type != 'L') throw Error(Error::Code::BadArgument, "not a logical field: " + f.name);
    fieldBytes(field)[0] = value ? 'T' : 'F';
    dirty_ = true;
}

}  // namespace dbf
