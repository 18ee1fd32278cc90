/*
 * Keeps one B+-tree on PageFile pages whose root offset sits at the start of a header page.
 * Insertion and removal first descend from the root, recording each interior page and slot taken
 * in path_, then change the leaf decoded into leaf_. place and dropChild work back up that path,
 * splitting nodes or removing entries, while updateSeparator keeps each parent entry equal to its
 * child's last (key, record) pair. Each level is a doubly linked chain through the left and right
 * offsets, patched in the raw pages when a page joins or leaves it. Cursors hold a decoded leaf
 * and move along the leaf chain. Descents are capped at kMaxDepth levels and leaf walks at the
 * file's page count, so a damaged file raises Error::Corrupt rather than looping.
 */
#include "platform/dbf/cdx_tree.h"

#include <algorithm>

#include "platform/dbf/table.h"

namespace dbf::cdx {
namespace {

std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32be(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

constexpr std::size_t kMaxDepth = 64;  // far beyond any real tree; stops loops in a damaged file

[[noreturn]] void corrupt(const char* what) { throw Error(Error::Code::Corrupt, std::string("index tree: ") + what); }

}  // namespace

// The header's first four bytes hold the root page offset, little-endian.
std::uint32_t Tree::root() const { return get32(file_.read(header_)); }

void Tree::load(std::uint32_t page, Node& node) const {
    // The offset must be page-aligned, inside the file and not kNoPage before the page is read.
    if (page == kNoPage || page % kPageSize != 0 || !file_.contains(page)) corrupt("page offset outside the file");
    decode(file_.read(page), keyLength_, pad_, node);
}

void Tree::store(std::uint32_t page, const Node& node) { encode(node, pad_, file_.write(page)); }

void Tree::setRoot(std::uint32_t page) { put32(file_.write(header_, 4), page); }

// Sibling links are patched in the raw page, at offset 4 for left and 8 for right, without
// decoding the node.
void Tree::setLeftLink(std::uint32_t page, std::uint32_t left) {
    if (!file_.contains(page)) corrupt("sibling outside the file");
    put32(file_.write(page) + 4, left);
}

void Tree::setRightLink(std::uint32_t page, std::uint32_t right) {
    if (!file_.contains(page)) corrupt("sibling outside the file");
    put32(file_.write(page) + 8, right);
}

std::uint32_t Tree::descend(const std::uint8_t* key, std::uint32_t record, Node& node,
                            std::vector<Step>* path) const {
    // Entry d of path is the interior node at depth d and the slot taken there, so the leaf sits
    // at depth path->size().
    if (path) path->clear();
    std::uint32_t page = root();
    const std::size_t entry = static_cast<std::size_t>(keyLength_) + 8;
    for (std::size_t depth = 0;; ++depth) {
        if (depth > kMaxDepth) corrupt("too deep");
        if (page == kNoPage || page % kPageSize != 0 || !file_.contains(page)) corrupt("page offset outside the file");
        const std::uint8_t* raw = file_.read(page);
        // Only the low byte of attributes is read, because the leaf bit is in it.
        if (raw[0] & kLeafBit) {
            decode(raw, keyLength_, pad_, node);
            return page;
        }
        // Interior entries are fixed-size: searched in place, without decoding.
        const std::size_t count = static_cast<std::size_t>(raw[2] | (raw[3] << 8));
        // An empty interior node has no child to follow, so it counts as damage.
        if (count == 0 || static_cast<int>(count) > interiorCapacity(keyLength_)) corrupt("bad interior node");
        const auto entryAt = [&](std::size_t i) { return raw + 12 + i * entry; };
        const auto recordAt = [&](std::size_t i) { return get32be(entryAt(i) + keyLength_); };
        // The first child whose last pair is >= the target; past every
        // separator the target belongs to the last child.
        std::size_t lo = 0, hi = count;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (compare(entryAt(mid), recordAt(mid), key, record, keyLength_) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        // Example: separators B/5, D/2, F/9 and target E/1 give lo 2; target G/0 gives lo 3,
        // clamped to 2, the last child, where a new largest pair is then appended.
        const std::size_t index = std::min(lo, count - 1);
        if (path) path->push_back({page, index});
        page = get32be(entryAt(index) + keyLength_ + 4);
    }
}

// Index of the first pair >= (key, record) in the leaf, or size() when every pair is smaller.
static std::size_t lowerBound(const Node& leaf, const std::uint8_t* key, std::uint32_t record, int keyLength) {
    std::size_t lo = 0, hi = leaf.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (compare(leaf.key(mid), leaf.records[mid], key, record, keyLength) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void Tree::insert(const std::uint8_t* key, std::uint32_t record) {
    // The path_ and leaf_ filled by this descent are what place and its parent updates work from.
    const std::uint32_t page = descend(key, record, leaf_, &path_);
    const std::size_t at = lowerBound(leaf_, key, record, keyLength_);
    leaf_.insert(at, key, record);
    // The leaf's depth is the number of interior steps above it.
    place(path_.size(), page, leaf_, at);
}

std::size_t Tree::leafSplitPoint(const Node& node, std::size_t insertedAt) const {
    const std::size_t n = node.size();
    // Keys arriving in ascending order fill each leaf and start the next one.
    if (insertedAt + 1 == n && node.right == kNoPage) return n - 1;
    // Costs use the layout for the whole node's largest record, so both halves are measured at
    // that entry width.
    const std::uint32_t maxRecord = *std::max_element(node.records.begin(), node.records.end());
    const LeafFormat format = leafFormat(keyLength_, maxRecord);
    std::vector<int> cost(n), dup(n);
    int total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        cost[i] = format.entryBytes +
                  newKeyBytes(i == 0 ? nullptr : node.key(i - 1), node.key(i), keyLength_, pad_, &dup[i]);
        total += cost[i];
    }
    std::size_t best = 0;
    int bestSize = 0;
    int left = 0;
    // Example: costs 10, 4, 4, 4 with dup 0, 6, 6, 6 (total 22). k=1 gives 10 and 18, k=2 gives 14
    // and 14, and k=3 gives 18 and 10, so k=2 is taken because it has the smallest larger half.
    for (std::size_t k = 1; k < n; ++k) {
        left += cost[k - 1];
        const int right = total - left + dup[k];  // the right half's first key is stored whole
        if (left > kLeafSpace || right > kLeafSpace) continue;
        const int worst = std::max(left, right);
        if (best == 0 || worst < bestSize) {
            best = k;
            bestSize = worst;
        }
    }
    // Reached when no split point lets both halves fit.
    if (best == 0) throw Error(Error::Code::BadArgument, "index key too long for a leaf");
    return best;
}

// depth is the node's level (0 is the root), with its parent step at path_[depth - 1]; insertedAt
// shows whether the node's last pair changed.
void Tree::place(std::size_t depth, std::uint32_t page, Node& node, std::size_t insertedAt) {
    // tryEncode writes into the page only on success, so a failed attempt leaves the stored node
    // intact for the split.
    if (tryEncode(node, pad_, file_.write(page))) {
        // An entry added at the end becomes the node's new largest pair, and the parent separator
        // must then equal it.
        if (depth > 0 && insertedAt + 1 == node.size())
            updateSeparator(depth - 1, node.key(node.size() - 1), node.records.back());
        return;
    }
    std::size_t at;
    if (node.leaf()) {
        at = leafSplitPoint(node, insertedAt);
    } else {
        const std::size_t n = node.size();
        // Interior splits follow the same ascending-load rule as leaves; otherwise they halve the
        // entries.
        at = (insertedAt + 1 == n && node.right == kNoPage) ? n - 1 : n / 2;
    }
    Node right;
    // The right half gets node's kind without the root bit; node loses the root bit too, since a
    // split node is never the root afterwards.
    right.attributes = static_cast<std::uint16_t>(node.attributes & ~kRootBit);
    node.splitInto(at, right);
    node.attributes = static_cast<std::uint16_t>(node.attributes & ~kRootBit);
    const std::uint32_t rightPage = file_.allocate();
    // The new page is linked between node and its old right neighbour, whose left link is patched
    // in its raw page.
    right.left = page;
    right.right = node.right;
    node.right = rightPage;
    if (right.right != kNoPage) setLeftLink(right.right, rightPage);
    // store throws if a half still does not fit, because encode reports an overfilled node as
    // corrupt.
    store(page, node);
    store(rightPage, right);

    if (depth == 0) {
        // The root split: a new root above the two halves.
        Node top;
        // Only the root bit is set, so top is interior and insert records both child pages.
        top.attributes = kRootBit;
        top.keyLength = keyLength_;
        top.insert(0, node.key(node.size() - 1), node.records.back(), page);
        top.insert(1, right.key(right.size() - 1), right.records.back(), rightPage);
        const std::uint32_t rootPage = file_.allocate();
        store(rootPage, top);
        setRoot(rootPage);
        return;
    }
    // The parent is reloaded from its page. Its entry for node takes node's now smaller last pair,
    // and the right half's last pair is added just after it.
    const Step up = path_[depth - 1];
    Node parent;
    load(up.page, parent);
    parent.set(up.index, node.key(node.size() - 1), node.records.back());
    parent.insert(up.index + 1, right.key(right.size() - 1), right.records.back(), rightPage);
    // Recursing with insertedAt = up.index + 1 lets a full parent split in turn. When the right
    // half is the parent's last child, its new separator is carried further up.
    place(depth - 1, up.page, parent, up.index + 1);
}

// An update changes the node's last pair only when it hits the node's last slot, so the walk stops
// at the first slot that is not last, or at the root.
void Tree::updateSeparator(std::size_t depth, const std::uint8_t* key, std::uint32_t record) {
    for (;;) {
        const Step step = path_[depth];
        Node node;
        load(step.page, node);
        node.set(step.index, key, record);
        store(step.page, node);
        if (depth == 0 || step.index + 1 != node.size()) return;
        --depth;
    }
}

bool Tree::remove(const std::uint8_t* key, std::uint32_t record) {
    Node& leaf = leaf_;
    const std::uint32_t page = descend(key, record, leaf, &path_);
    const std::size_t at = lowerBound(leaf, key, record, keyLength_);
    // Both the key bytes and the record must match; otherwise nothing is changed.
    if (at >= leaf.size() || compare(leaf.key(at), leaf.records[at], key, record, keyLength_) != 0) return false;
    const bool wasLast = at + 1 == leaf.size();
    leaf.erase(at);
    const std::size_t depth = path_.size();
    // An emptied root leaf is stored empty; only a leaf with a parent is unlinked.
    if (leaf.size() == 0 && depth > 0) {
        // An emptied leaf leaves its level; the page is no longer reachable.
        if (leaf.left != kNoPage) setRightLink(leaf.left, leaf.right);
        if (leaf.right != kNoPage) setLeftLink(leaf.right, leaf.left);
        leaf.left = leaf.right = kNoPage;
        store(page, leaf);
        // dropChild removes the parent's entry for this leaf, and that may empty the parent in
        // turn.
        dropChild(depth - 1);
        return true;
    }
    store(page, leaf);
    // Removing the last pair lowers the leaf's maximum, so the parent separator follows the new
    // last pair.
    if (wasLast && depth > 0 && leaf.size() > 0)
        updateSeparator(depth - 1, leaf.key(leaf.size() - 1), leaf.records.back());
    return true;
}

// Removes the separator at path_[depth], doing at one level up what remove does in the leaf.
void Tree::dropChild(std::size_t depth) {
    const Step step = path_[depth];
    Node node;
    load(step.page, node);
    const bool wasLast = step.index + 1 == node.size();
    node.erase(step.index);
    if (node.size() == 0) {
        if (depth == 0) {
            // The whole tree emptied: the root becomes an empty root leaf.
            node.attributes = kRootBit | kLeafBit;
            node.left = node.right = kNoPage;
            node.clearEntries();
            store(step.page, node);
            return;
        }
        // A non-root interior node left empty is unlinked from its level, like a leaf, and removed
        // from its own parent.
        if (node.left != kNoPage) setRightLink(node.left, node.right);
        if (node.right != kNoPage) setLeftLink(node.right, node.left);
        node.left = node.right = kNoPage;
        store(step.page, node);
        dropChild(depth - 1);
        return;
    }
    store(step.page, node);
    // Dropping the last separator lowers this node's maximum, so the ancestors are updated as in
    // remove.
    if (wasLast && depth > 0) updateSeparator(depth - 1, node.key(node.size() - 1), node.records.back());
}

void Tree::hop(Cursor& cursor, std::uint32_t page, bool forward) const {
    // A walk along the leaves visits each at most once: a chain whose links
    // come back to a leaf would otherwise walk for ever.
    std::size_t& hops = forward ? cursor.forwardHops : cursor.backwardHops;
    // pageLimit is the page count plus one, so a longer run in one direction must revisit some
    // leaf.
    if (++hops > pageLimit()) corrupt("the leaves' sibling links go round in a loop");
    (forward ? cursor.backwardHops : cursor.forwardHops) = 0;
    cursor.page = page;
    load(cursor.page, cursor.leaf);
}

// Moves past the end of the current leaf and past any empty leaves; at the end of the chain the
// cursor is made invalid.
bool Tree::settleForward(Cursor& cursor) const {
    // A bound local to this call, on top of the cursor's hop counts.
    std::size_t guard = pageLimit();
    while (cursor.index >= cursor.leaf.size()) {
        if (cursor.leaf.right == kNoPage || guard-- == 0) {
            cursor.page = kNoPage;
            return false;
        }
        hop(cursor, cursor.leaf.right, true);
        cursor.index = 0;
    }
    return true;
}

// Moves left past empty leaves, then puts the cursor on the last entry of the first leaf that has
// entries.
bool Tree::settleBackward(Cursor& cursor) const {
    std::size_t guard = pageLimit();
    while (cursor.leaf.size() == 0) {
        if (cursor.leaf.left == kNoPage || guard-- == 0) {
            cursor.page = kNoPage;
            return false;
        }
        hop(cursor, cursor.leaf.left, false);
    }
    cursor.index = cursor.leaf.size() - 1;
    return true;
}

bool Tree::first(Cursor& cursor) const {
    // Each placement records the current stamp and resets both hop counts.
    cursor.stamp = file_.stamp();
    cursor.forwardHops = cursor.backwardHops = 0;
    std::uint32_t page = root();
    for (std::size_t depth = 0;; ++depth) {
        if (depth > kMaxDepth) corrupt("too deep");
        load(page, cursor.leaf);
        if (cursor.leaf.leaf()) break;
        if (cursor.leaf.size() == 0) corrupt("empty interior node");
        // Taking the leftmost child at each level reaches the first leaf; an empty root leaf makes
        // settleForward return false.
        page = cursor.leaf.children.front();
    }
    cursor.page = page;
    cursor.index = 0;
    return settleForward(cursor);
}

bool Tree::last(Cursor& cursor) const {
    cursor.stamp = file_.stamp();
    cursor.forwardHops = cursor.backwardHops = 0;
    std::uint32_t page = root();
    for (std::size_t depth = 0;; ++depth) {
        if (depth > kMaxDepth) corrupt("too deep");
        load(page, cursor.leaf);
        if (cursor.leaf.leaf()) break;
        if (cursor.leaf.size() == 0) corrupt("empty interior node");
        // Taking the rightmost child at each level reaches the last leaf.
        page = cursor.leaf.children.back();
    }
    cursor.page = page;
    return settleBackward(cursor);
}

bool Tree::next(Cursor& cursor) const {
    if (!cursor.valid()) return false;
    ++cursor.index;
    return settleForward(cursor);
}

bool Tree::previous(Cursor& cursor) const {
    if (!cursor.valid()) return false;
    // Inside the leaf nothing is loaded. Only crossing to the left neighbour hops, and
    // settleBackward then picks that leaf's last entry, skipping empty leaves.
    if (cursor.index > 0) {
        --cursor.index;
        return true;
    }
    if (cursor.leaf.left == kNoPage) {
        cursor.page = kNoPage;
        return false;
    }
    hop(cursor, cursor.leaf.left, false);
    return settleBackward(cursor);
}

bool Tree::seek(Cursor& cursor, const std::uint8_t* key, std::uint32_t record) const {
    cursor.stamp = file_.stamp();
    cursor.forwardHops = cursor.backwardHops = 0;
    // No path is kept; the descent only finds the leaf where the pair would go.
    cursor.page = descend(key, record, cursor.leaf, nullptr);
    cursor.index = lowerBound(cursor.leaf, key, record, keyLength_);
    // When every pair in that leaf is smaller, index equals its size, and settleForward moves to
    // the next leaf's first pair or ends past the last.
    return settleForward(cursor);
}

// Unlike descend, it compares only the first `length` bytes, ignores record numbers and decodes
// every node on the way down.
bool Tree::seekPrefix(Cursor& cursor, const std::uint8_t* prefix, int length) const {
    // A prefix longer than the key is cut to the key length.
    length = std::min(length, keyLength_);
    const auto below = [&](const std::uint8_t* key) {
        return std::memcmp(key, prefix, static_cast<std::size_t>(length)) < 0;
    };
    cursor.stamp = file_.stamp();
    cursor.forwardHops = cursor.backwardHops = 0;
    std::uint32_t page = root();
    for (std::size_t depth = 0;; ++depth) {
        if (depth > kMaxDepth) corrupt("too deep");
        load(page, cursor.leaf);
        const Node& node = cursor.leaf;
        std::size_t lo = 0, hi = node.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (below(node.key(mid)))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (node.leaf()) {
            cursor.page = page;
            cursor.index = lo;
            return settleForward(cursor);
        }
        if (node.size() == 0) corrupt("empty interior node");
        // Separators are the children's last keys, so the first child whose last key is not below
        // the prefix holds the first matching key. Example with length 2: separators starting AA,
        // AB, AC and prefix AB give lo 1; a prefix above them all is clamped to the last child.
        page = node.children[std::min(lo, node.size() - 1)];
    }
}

}  // namespace dbf::cdx
