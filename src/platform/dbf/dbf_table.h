#pragma once
// The table engine's Table: one DBF file, optionally with its structural
// compound index. Records are read and written in place through the open
// file; the current record is written back (and every tag brought up to date)
// when the program moves off it, appends, seeks, flushes or closes.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dbf/cdx_file.h"
#include "platform/dbf/dbf_header.h"
#include "platform/dbf/key_expression.h"
#include "platform/dbf/os_file.h"
#include "platform/dbf/table.h"
#include "platform/dbf/write_lock.h"

namespace dbf {

class DbfTable final : public Table {
public:
    DbfTable(OsFile file, DbfHeader header, const std::uint8_t* fixedHeader, bool readOnly, FileLock lock,
             rt::ErrorHandler& errors);
    ~DbfTable() override;

    // Opens (or, when `create`, creates) <table>.cdx and makes its first tag
    // the controlling order.
    void attachIndex(bool create);

    void setHideDeleted(bool hide) override;
    void goTop() override;
    void goBottom() override;
    void skip(long count = 1) override;
    void go(std::uint32_t recNo) override;
    bool eof() const override { return eof_; }
    bool bof() const override { return bof_; }
    std::uint32_t recNo() const override { return recNo_; }
    std::uint32_t recCount() const override { return header_.recordCount; }
    std::uint32_t liveCount() override;
    bool deleted() const override;
    void setDeleted(bool deleted) override;

    const Structure& structure() const override { return header_.fields; }
    int fieldIndex(std::string_view name) const override;

    std::string getRaw(int field) const override;
    std::string getString(int field) const override;
    double getNumber(int field) const override;
    rt::Date getDate(int field) const override;
    bool getLogical(int field) const override;

    void appendBlank() override;
    void putString(int field, std::string_view text) override;
    void putNumber(int field, double value) override;
    void putDate(int field, rt::Date date) override;
    void putLogical(int field, bool value) override;

    void zap() override;
    void createTag(std::string_view tag, std::string_view keyExpression) override;
    std::vector<std::string> tags() const override;
    std::vector<TagKey> tagKeys() const override;
    void setOrder(std::string_view tag) override;
    std::string order() const override;
    bool seek(std::string_view key) override;

    void flush() override;
    const std::filesystem::path& path() const override { return file_.path(); }

private:
    std::uint64_t recordOffset(std::uint32_t recNo) const;
    void blank(std::vector<std::uint8_t>& record) const;
    void load(std::uint32_t recNo);
    void setEof();
    bool hidden() const { return hideDeleted_ && record_[0] == kDeletedFlag; }
    void commit();
    void writeHeader();
    // The current record to the file, or to the appended records that go
    // together; the keys are not touched.
    void writeRecord();
    void writePending();
    void requireWritable() const;
    Error unkeptTag(std::size_t tag) const;
    // Writers of a shared table change it only under the write lock, and
    // first take up what other writers did; readers take it up at the top.
    bool sharedWriter() const { return lock_ == FileLock::Shared && !readOnly_; }
    // The write lock, taken with what other writers changed meanwhile.
    WriteLockGuard takeWriteLock();
    void beginSharedWrite();
    void endSharedWrite();
    // Everything written to the files, before another writer may read them.
    void publishChanges();
    void takeUpOtherWriters();
    void refreshShared();
    // The current record written back, and a run of appends ended (its
    // records, the header and the index written, the write lock released).
    void settle();
    const Field& checkField(int field) const;
    std::uint8_t* fieldBytes(int field) { return record_.data() + header_.offsets[field]; }
    const std::uint8_t* fieldBytes(int field) const { return record_.data() + header_.offsets[field]; }
    void rebuildTrees();
    void markStructuralIndex();
    void buildTag(int tag);

    // Navigation: the next visible record in the current order, or false.
    bool naturalScan(std::uint32_t from, bool forward);
    bool naturalStep(bool forward);
    bool orderStart(bool top);
    bool orderStep(bool forward);
    bool syncCursor();
    bool loadFromCursor(bool forward);
    bool descendingOrder() const;

    OsFile file_;
    DbfHeader header_;
    std::array<std::uint8_t, 32> fixed_{};
    bool readOnly_;
    FileLock lock_;
    rt::ErrorHandler& errors_;

    std::optional<CdxFile> cdx_;
    std::vector<std::optional<KeyExpression>> keys_;  // per tag, nullopt when the engine cannot evaluate it
    std::vector<cdx::Tree> trees_;
    int order_ = -1;
    cdx::Cursor cursor_;
    std::vector<std::uint8_t> newKey_, oldKey_;

    std::vector<std::uint8_t> record_, original_;
    std::vector<std::uint8_t> pending_;  // appended records not yet written, from pendingFirst_ on
    std::uint32_t pendingFirst_ = 0;
    std::uint32_t recNo_ = 1;
    bool eof_ = true;
    bool bof_ = true;
    bool dirty_ = false;
    bool appended_ = false;
    bool headerDirty_ = false;
    bool hideDeleted_ = false;
    // The write lock held by a run of appends or a change of a record, on
    // file_ above, which it thus never outlives.
    std::optional<WriteLockGuard> writeLock_;
};

}  // namespace dbf
