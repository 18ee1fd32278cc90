// The table engine over tables and compound indexes other programs wrote:
// any table and index either open or are refused with the engine's Error,
// and every move, read, seek and write that follows answers within the
// table or with that Error, never a crash or a hang.
//
// Input: a byte of open options; the table's bytes and the index's bytes,
// each after its length (4 bytes, little-endian; an index of no bytes is no
// index file); then the operations, a byte each with their arguments.
#include <cmath>
#include <cstring>
#include <string>

#include "answering_port.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "platform/dbf/table.h"
#include "scratch_folder.h"

namespace fuzz {

namespace {

// Bounds the work one input can ask for; the loop in operate also stops as soon as the input runs
// out.
constexpr int kMaxOperations = 64;

// Checked after the open and after every operation. At the end, the record number is one past the
// last, so an empty table stands at record 1; otherwise it lies within 1..recCount.
void checkPosition(const dbf::Table& table) {
    if (table.eof())
        check(table.recNo() == table.recCount() + 1, "at the end of the table but not past its last record");
    else
        check(table.recNo() >= 1 && table.recNo() <= table.recCount(), "on a record the table does not have");
}

void readRecord(const dbf::Table& table) {
    const dbf::Structure& fields = table.structure();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int f = static_cast<int>(i);
        check(table.getRaw(f).size() == static_cast<std::size_t>(fields[i].width), "a field read at another width");
        switch (fields[i].type) {
            case 'N':
            case 'F':
            case 'I': table.getNumber(f); break;
            case 'D': table.getDate(f); break;
            case 'L': table.getLogical(f); break;
            default: table.getString(f); break;
        }
    }
    table.deleted();
}

// With no fields, 0 is returned without reading a byte, which leaves the put call to meet a field
// the table does not have.
int anyField(const dbf::Table& table, Input& input) {
    const std::size_t count = table.structure().size();
    return count == 0 ? 0 : static_cast<int>(input.pick(count));
}

void operate(dbf::Table& table, Input& input) {
    for (int done = 0; done < kMaxOperations && !input.empty(); ++done) {
        // pick(18) gives 0..17; cases 0 to 16 are listed, and 17 falls to the flush.
        switch (input.pick(18)) {
            case 0: table.goTop(); break;
            case 1: table.goBottom(); break;
            // A signed step of -128..127, so a byte of 0xFF skips back one record.
            case 2: table.skip(static_cast<std::int8_t>(input.byte())); break;
            // Any number 0..65535, including 0 and numbers past the last record.
            case 3: table.go(input.u16()); break;
            case 4: table.seek(input.shortBytes()); break;
            case 5: {
                const auto tags = table.tags();
                // The extra choice past the last tag clears the order. For example, with two tags,
                // pick(3) returning 2 sets the empty name.
                const std::size_t which = input.pick(tags.size() + 1);
                table.setOrder(which < tags.size() ? tags[which] : std::string());
                break;
            }
            case 6:
                // At the end there is no current record to read.
                if (!table.eof()) readRecord(table);
                break;
            case 7: table.setHideDeleted(input.byte() & 1); break;
            case 8: check(table.liveCount() <= table.recCount(), "more live records than records"); break;
            case 9: table.appendBlank(); break;
            case 10: {
                const int field = anyField(table, input);
                table.putString(field, input.shortBytes());
                break;
            }
            case 11: {
                const int field = anyField(table, input);
                // The four bytes are taken as signed and divided by 100, so 0xFFFFFFFF becomes -1
                // and then -0.01.
                table.putNumber(field, static_cast<double>(static_cast<std::int32_t>(input.u32())) / 100.0);
                break;
            }
            case 12: {
                const int field = anyField(table, input);
                table.putDate(field, rt::Date::fromJulian(2415021 + input.u16()));
                break;
            }
            case 13: {
                const int field = anyField(table, input);
                table.putLogical(field, input.byte() & 1);
                break;
            }
            case 14: table.setDeleted(input.byte() & 1); break;
            case 15: {
                // The name is read into its own statement first, because the evaluation order of
                // two arguments in one call is unspecified and would change which bytes become the
                // name.
                const std::string name(input.shortBytes());
                table.createTag(name, input.shortBytes());
                break;
            }
            case 16: table.zap(); break;
            default: table.flush(); break;
        }
        checkPosition(table);
    }
}

}  // namespace

void dbfTable(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t options = input.byte();
    const std::string_view dbf = input.longBytes();
    const std::string_view cdx = input.longBytes();

    const std::filesystem::path folder = scratchFolder();
    const std::filesystem::path table = folder / "fuzz.dbf";
    const std::filesystem::path index = folder / "fuzz.cdx";
    writeFile(table, dbf);
    std::error_code ignored;
    // With no index bytes, a file left from an earlier input is removed so the table opens without
    // it.
    if (cdx.empty())
        std::filesystem::remove(index, ignored);
    else
        writeFile(index, cdx);

    DefaultAnswers port;
    rt::ErrorHandler errors(port, folder);
    // Option bit 1 picks shared or exclusive, bits 2 and 4 fill the other two open options, and
    // bit 8 is used below to hide deleted records.
    const dbf::OpenOptions open{options & 1 ? dbf::Share::Shared : dbf::Share::Exclusive, (options & 2) != 0,
                                (options & 4) != 0};
    // The engine's Error and a quit request are the accepted ways out. CheckFailed, or any other
    // exception, escapes and fails the input.
    try {
        auto t = dbf::Table::open(table, open, errors);
        checkPosition(*t);
        t->setHideDeleted(options & 8);
        operate(*t, input);
    } catch (const dbf::Error&) {
    } catch (const rt::QuitRequested&) {
    }
}

}  // namespace fuzz
