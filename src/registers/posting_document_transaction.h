#pragma once
// Register rows ("documents") go into the company database each whole or not
// at all. A document's statements (line keys, lines, totals, the person
// insert) hold the database's write lock from its first line-key query to the
// commit, so no other writer takes a line key in between; a statement the
// database refuses is undone alone and the rest of the document goes in.
//
// A commit costs the disk's syncs, the same for one document as for a
// thousand: on a database with a rollback journal one commit per document
// would take most of a posting's time. Where a document can be undone alone
// inside a transaction (SQLite), the documents posted within a quarter of a
// second share one commit, each under a savepoint of its own; so the write
// lock is never held much longer than that, a killed posting leaves whole
// documents only, and every commit is as durable as one of a single
// document.
//
// Every document keeps the outcome it would have in a transaction of its
// own. When one fails in a way that takes the whole transaction with it (a
// trigger that rolls it back, a commit that fails), the documents before it
// are posted again, each in a transaction of its own, and so is the failing
// one. A database that stays busy past the link's wait, or that fails itself,
// is a run-time error of the database: Retry posts the document again,
// Default skips it with nothing of it kept, Quit ends the run (the documents
// before it kept, it rolled back).
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "core/context.h"
#include "registers/posting_line_numbering.h"

namespace dalvo {

class DocumentPosting {
public:
    static constexpr std::chrono::milliseconds kCommitInterval{250};

    DocumentPosting(Context& ctx, LineNumbering& numbering, std::chrono::milliseconds commitInterval = kCommitInterval);
    // Commits the whole documents the open transaction holds.
    ~DocumentPosting();
    DocumentPosting(const DocumentPosting&) = delete;
    DocumentPosting& operator=(const DocumentPosting&) = delete;

    // Posts one document: `document` runs its statements. It may be run
    // again, later, to post the document again: it must find its row itself.
    void post(const std::function<void()>& document);

    // Commits the documents posted so far.
    void commit();

private:
    bool beginShared();
    void postAlone(const std::function<void()>& document);
    void settleAlone(const std::function<void()>& document);
    void abandonShared();
    void keepEarlierOnExit();

    Context& ctx_;
    LineNumbering& numbering_;
    std::shared_ptr<ado::Connection> connection_;
    std::chrono::milliseconds interval_;
    bool open_ = false;  // a shared transaction is open
    std::chrono::steady_clock::time_point openedAt_;
    std::vector<std::function<void()>> posted_;  // the documents the open transaction holds
};

}  // namespace dalvo
