// A purchase register of 200,000 rows, written the way openpyxl's
// write-only mode writes one (every text kept in its cell), has a sheet part
// of more than 220 MB. The import reads it as a stream and imports every
// row. The workbook is generated here, its sheet part inflated into the zip
// a piece at a time, so that the test holds no copy of it.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "import_support.h"
#include "platform/excel/hand_made_package.h"
#include "registers/register_layout.h"
#include "registers/workbook_import.h"
#include "support/context_fixture.h"

namespace {

constexpr int kRows = 200000;
constexpr const char* kSheetPart = "xl/worksheets/sheet1.xml";

// Column letters by number, A to AN.
const char* const kColumns[] = {"",   "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L", "M",
                                "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z", "AA",
                                "AB", "AC", "AD", "AE", "AF", "AG", "AH", "AI", "AJ", "AK", "AL", "AM", "AN"};

// The sheet part, row by row, produced as libzip asks for it.
class RegisterSheet {
public:
    RegisterSheet() { zip_error_init(&error_); }
    ~RegisterSheet() { zip_error_fini(&error_); }
    RegisterSheet(const RegisterSheet&) = delete;
    RegisterSheet& operator=(const RegisterSheet&) = delete;

    // The libzip source callback.
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* self = static_cast<RegisterSheet*>(state);
        switch (command) {
            case ZIP_SOURCE_OPEN:
                self->row_ = 0;
                self->pending_ = kHead;
                self->at_ = 0;
                self->size_ = 0;
                return 0;
            case ZIP_SOURCE_READ:
                return static_cast<zip_int64_t>(self->read(static_cast<char*>(data), length));
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->error_, data, length);
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                return -1;
        }
    }
    std::uint64_t size() const { return size_; }

private:
    static constexpr const char* kHead =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";

    std::size_t read(char* into, std::size_t length) {
        std::size_t written = 0;
        while (written < length) {
            if (at_ == pending_.size()) {
                if (row_ > kRows + 1) break;
                refill();
            }
            const std::size_t n = std::min(length - written, pending_.size() - at_);
            std::memcpy(into + written, pending_.data() + at_, n);
            at_ += n;
            written += n;
        }
        size_ += written;
        return written;
    }

    // Appended piece by piece: the generator writes a quarter of a gigabyte.
    void open(int column, const char* type) {
        pending_ += "<c r=\"";
        pending_ += kColumns[column];
        pending_ += row_text_;
        pending_ += "\" t=\"";
        pending_ += type;
        pending_ += "\">";
    }
    void cell(int column, std::string_view text) {
        if (text.empty()) return;
        open(column, "inlineStr");
        pending_ += "<is><t>";
        pending_ += text;
        pending_ += "</t></is></c>";
    }
    void cell(int column, double number) {
        char digits[32];
        const int n = std::snprintf(digits, sizeof digits, "%.15g", number);
        open(column, "n");
        pending_ += "<v>";
        pending_.append(digits, static_cast<std::size_t>(n));
        pending_ += "</v></c>";
    }

    // The next thousand rows: the header, the documents, then FIN and the
    // sheet's end.
    void refill() {
        pending_.clear();
        at_ = 0;
        for (int k = 0; k < 1000 && row_ <= kRows + 1; ++k) {
            ++row_;
            row_text_ = std::to_string(row_);
            pending_ += "<row r=\"";
            pending_ += row_text_;
            pending_ += "\">";
            if (row_ == 1) {
                for (int c = 1; c <= 40; ++c) cell(c, "h" + std::to_string(c));
            } else if (row_ == kRows + 2) {
                cell(1, "FIN");
            } else {
                document(row_ - 1);
            }
            pending_ += "</row>";
        }
        if (row_ == kRows + 2) {
            pending_ += "</sheetData></worksheet>";
            ++row_;
        }
    }

    void document(int i) {
        const std::string n = std::to_string(i);
        cell(1, "01");
        cell(2, i % 99999 + 1);
        cell(3, "05/03/2016");
        cell(4, "01");
        cell(5, "F001-" + n);
        cell(8, "p" + std::to_string(i % 5000));
        cell(9, 10 + i % 90000 + 0.25);
        cell(14, 1.8);
        cell(18, i % 3 ? "S" : "D");
        cell(19, 3.351);
        cell(20, "Compra de mercaderia numero " + n);
        cell(21, "6011");
        cell(22, "40111");
        cell(32, "20" + std::to_string(100000000 + i));
        cell(33, "Proveedor " + std::to_string(i % 5000) + " S.A.C.");
        cell(34, "J");
        cell(35, "6");
        cell(36, "003");
        cell(37, "Perez");
        cell(38, "Rojas");
        cell(39, "Ana");
        cell(40, "1");
    }

    zip_error_t error_;
    int row_ = 0;
    std::string row_text_;
    std::string pending_;
    std::size_t at_ = 0;
    std::uint64_t size_ = 0;
};

// Writes the register into `file`; returns the size of its sheet part.
std::uint64_t writeRegister(const std::filesystem::path& file) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return 0;
    const auto fail = [&] {
        zip_discard(archive);
        return std::uint64_t{0};
    };
    // The parts of a one-sheet workbook but the sheet, which comes from the generator.
    const excel_tests::Parts parts = excel_tests::workbookParts("");
    for (const auto& [name, content] : parts) {
        if (name == kSheetPart) continue;
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, 0) < 0) return fail();
    }
    RegisterSheet sheet;
    zip_source_t* source = zip_source_function(archive, &RegisterSheet::callback, &sheet);
    const zip_int64_t index = source ? zip_file_add(archive, kSheetPart, source, 0) : -1;
    // The fastest packing keeps the test short; it packs the sheet some
    // tens of times, as spreadsheet programs do.
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) < 0)
        return fail();
    if (zip_close(archive) != 0) return fail();
    return sheet.size();
}

TEST(LargeRegister, TwoHundredThousandRowsImport) {
    testing_support::ContextFixture f;
    const std::uint64_t sheetBytes = writeRegister(f.dir / "compraAPP.xlsx");
    ASSERT_GT(sheetBytes, 220'000'000u);

    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    EXPECT_TRUE(f.port.errors.empty());
    dbf::Table* table = f.areas.get("compraxls");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->recCount(), static_cast<std::uint32_t>(kRows));
    for (int record : {1, kRows / 2, kRows}) {
        SCOPED_TRACE("record " + std::to_string(record));
        const std::string n = std::to_string(record);
        table->go(static_cast<std::uint32_t>(record));
        EXPECT_EQ(import_test::stored(*table, "t"), "01");
        EXPECT_EQ(import_test::stored(*table, "vou"), std::to_string(record % 99999 + 1));
        EXPECT_EQ(import_test::stored(*table, "fecha"), "20160305");
        EXPECT_EQ(import_test::stored(*table, "numero"), "F001-" + n);
        EXPECT_EQ(import_test::stored(*table, "neto"), std::to_string(10 + record % 90000) + ".25");
        EXPECT_EQ(import_test::stored(*table, "glosa"), "Compra de mercaderia numero " + n);
        EXPECT_EQ(import_test::stored(*table, "ruc"), "20" + std::to_string(100000000 + record));
        EXPECT_EQ(import_test::stored(*table, "nombre"), "Ana");
    }
}

}  // namespace
