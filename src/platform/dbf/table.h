#pragma once
// The table engine: DBF tables (dBASE III layout written; dBASE III/IV and
// FoxPro variants read) with FoxPro compound indexes (.cdx).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/error_handler.h"

namespace dbf {

struct Field {
    std::string name;  // up to 10 characters; stored upper-cased, matched ignoring case
    char type = 'C';   // C, N, D (also F, L, I, M when read)
    int width = 1;
    int decimals = 0;
};
using Structure = std::vector<Field>;

class Error : public std::runtime_error {
public:
    // InUse: held by another open in a conflicting mode, or access denied.
    enum class Code { InUse, NotFound, Corrupt, Io, BadArgument };
    Error(Code code, const std::string& what) : std::runtime_error(what), code_(code) {}
    Code code() const { return code_; }

private:
    Code code_;
};

// Creates an empty dBASE III table (version byte 0x03, no memo, no index),
// replacing any file of that name. Throws Error.
void createTable(const std::filesystem::path& file, const Structure& fields);

// Puts the closed table `from` and its structural index in the place of the
// table `to`, each file in one step (see replaceFile), so that nobody opening
// `to` finds a half-written table or index. An index of `to` is replaced, or
// removed when `from` has none. Refused with Error::Code::InUse while `to` is
// open anywhere, like an exclusive open. Throws Error.
void moveTable(const std::filesystem::path& from, const std::filesystem::path& to);

enum class Share { Exclusive, Shared };

// A tag of the structural index as the file holds it.
struct TagKey {
    std::string name;        // upper-cased
    std::string expression;  // the key expression as written
    bool plain = true;       // ascending and without a condition, as createTag makes tags
};

struct OpenOptions {
    Share share = Share::Exclusive;
    bool readOnly = false;
    // Open the structural index <table>.cdx with the table (created when
    // missing, unless read-only). Its controlling order is the tag created
    // first: the tag whose header lies lowest in the file (a tag replaced by
    // createTag keeps its place).
    bool withIndex = false;
};

class Table {
public:
    // Opens a table; a file held by another process in a conflicting mode is
    // refused with Error::Code::InUse. Numbers too wide for their field are
    // reported through `errors` (the data-width run-time error).
    static std::unique_ptr<Table> open(const std::filesystem::path& file, const OpenOptions& options,
                                       rt::ErrorHandler& errors);
    virtual ~Table();

    // Records marked deleted are skipped by goTop, skip, eof and liveCount.
    virtual void setHideDeleted(bool hide) = 0;

    // Navigation follows the controlling order (natural order when none).
    virtual void goTop() = 0;
    virtual void goBottom() = 0;
    virtual void skip(long count = 1) = 0;
    virtual void go(std::uint32_t recNo) = 0;
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    virtual std::uint32_t recNo() const = 0;     // 1-based; recCount()+1 at EOF
    virtual std::uint32_t recCount() const = 0;  // physical records, deleted ones included
    virtual std::uint32_t liveCount() = 0;       // records visible to navigation
    virtual bool deleted() const = 0;
    virtual void setDeleted(bool deleted) = 0;

    virtual const Structure& structure() const = 0;
    virtual int fieldIndex(std::string_view name) const = 0;  // -1 when absent; case ignored

    // Field access on the current record; `field` is a name or a 0-based index.
    virtual std::string getRaw(int field) const = 0;  // the stored bytes
    virtual std::string getString(int field) const = 0;  // C: the bytes with their blanks; others: raw
    virtual double getNumber(int field) const = 0;        // N/F/I; blanks and '*' give 0
    virtual rt::Date getDate(int field) const = 0;
    virtual bool getLogical(int field) const = 0;

    virtual void appendBlank() = 0;
    virtual void putString(int field, std::string_view text) = 0;  // cut or blank-padded to the width
    // Written to the field's width and decimals; a number too wide is the
    // data-width run-time error (Retry repeats, Default leaves the field full
    // of '*', Quit ends the run).
    virtual void putNumber(int field, double value) = 0;
    virtual void putDate(int field, rt::Date date) = 0;
    virtual void putLogical(int field, bool value) = 0;

    // Removes every record and empties every tag of the open index.
    virtual void zap() = 0;

    // Tags of the structural index. The key expression is one xBase programs
    // write (fields joined with +, upper, trim, rtrim, ltrim, alltrim, left,
    // right, substr, str, dtos; see KeyExpression); anything else is
    // Error::BadArgument. A tag of the same name is replaced. Ascending, not
    // unique, no condition, keys compared byte by byte. The new tag is built
    // over the records present and becomes the controlling order.
    virtual void createTag(std::string_view tag, std::string_view keyExpression) = 0;
    virtual std::vector<std::string> tags() const = 0;
    virtual std::vector<TagKey> tagKeys() const = 0;  // in the order of tags()
    virtual void setOrder(std::string_view tag) = 0;  // "" for the natural order
    virtual std::string order() const = 0;
    // Positions on the first key >= `key` in the controlling order; true on an exact prefix match.
    virtual bool seek(std::string_view key) = 0;

    virtual void flush() = 0;
    virtual const std::filesystem::path& path() const = 0;

    // Helpers by field name.
    std::string getString(std::string_view name) const { return getString(require(name)); }
    double getNumber(std::string_view name) const { return getNumber(require(name)); }
    rt::Date getDate(std::string_view name) const { return getDate(require(name)); }
    void putString(std::string_view name, std::string_view text) { putString(require(name), text); }
    void putNumber(std::string_view name, double value) { putNumber(require(name), value); }
    void putDate(std::string_view name, rt::Date date) { putDate(require(name), date); }

protected:
    int require(std::string_view name) const;
};

// Tables open under a name (alias), as the program reaches them.
class WorkAreas {
public:
    explicit WorkAreas(rt::ErrorHandler& errors);
    ~WorkAreas();  // closes every table

    // The run-wide setting: records marked deleted hidden from every access.
    void setHideDeleted(bool hide);
    bool hideDeleted() const { return hideDeleted_; }

    // Opens `file` under `alias` and makes it current; a table already open
    // under the alias is closed first. A table in use by another process (or
    // access denied) fails quietly: nullptr, the alias stays closed. Other
    // failures go to the run-time error handler (Retry opens again, Default
    // gives nullptr).
    Table* open(std::string_view alias, const std::filesystem::path& file, const OpenOptions& options);
    Table* get(std::string_view alias) const;  // nullptr when not open; case ignored
    // Which opening of the table under `alias` is there now: 0 when none is
    // open, and a value never given before each time a table is opened under
    // it. A view that holds on to get(alias) compares it to know the table
    // was closed or opened again since it last looked.
    std::uint64_t generation(std::string_view alias) const;
    bool isOpen(std::string_view alias) const { return get(alias) != nullptr; }
    // Nothing when not open. What the table still holds is written first; a
    // failure goes to the run-time error handler (Retry writes again, Default
    // closes without it).
    void close(std::string_view alias);
    // Every table, at the end of the run: each writes back what it can, unreported.
    void closeAll();
    void select(std::string_view alias);
    Table* current() const;

    rt::ErrorHandler& errors() { return errors_; }

private:
    struct Area;
    void writeBack(Area& area);
    rt::ErrorHandler& errors_;
    std::vector<std::unique_ptr<Area>> areas_;
    std::string current_;
    std::uint64_t openings_ = 0;
    bool hideDeleted_ = false;
};

}  // namespace dbf
