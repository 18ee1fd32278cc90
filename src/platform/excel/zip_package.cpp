/*
 * Opens the workbook's zip with libzip, finds parts by name regardless of letter case, and reads
 * each part through a Reader that counts the bytes inflated. open checks the sizes the directory
 * declares before any reading; Reader::read checks the running total after every piece, so a part
 * that inflates beyond what it claims still stops with an Error. stream joins the two, handing
 * sink 64 KiB pieces until read returns 0.
 */
#include "platform/excel/zip_package.h"

#include <zip.h>

#include <vector>

#include "platform/excel/application.h"
#include "platform/excel/limits.h"

namespace excel {

ZipPackage::ZipPackage(const std::filesystem::path& file) : file_(file.string()) {
    int code = 0;
    // ZIP_CHECKCONS has libzip check the archive's consistency at open, so a damaged directory
    // fails here and code carries the reason.
    archive_ = zip_open(file_.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Error("cannot open workbook " + file_ + ": " + message);
    }
}

ZipPackage::~ZipPackage() {
    if (archive_) zip_discard(archive_);
}

long long ZipPackage::locate(std::string_view partName) const {
    // Dropping one leading '/' makes "/xl/workbook.xml" and "xl/workbook.xml" find the same entry.
    if (!partName.empty() && partName.front() == '/') partName.remove_prefix(1);
    const std::string name(partName);
    // A negative result means no such entry, which has and open both test.
    return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
}

bool ZipPackage::has(std::string_view partName) const { return locate(partName) >= 0; }

std::unique_ptr<ZipPackage::Reader> ZipPackage::open(std::string_view partName) const {
    const long long index = locate(partName);
    std::string where = std::string(partName) + " of " + file_;
    if (index < 0) throw Error("workbook part missing: " + where);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
        throw Error("cannot read workbook part " + where);
    // The sizes the directory declares are checked first, and the bytes
    // actually inflated are counted again while reading, since a directory
    // can lie about the inflated size (the compressed size bounds what is
    // read of the file).
    if (inflatesTooMuch(st.size, st.comp_size)) throw Error("workbook part inflates too much: " + where);
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw Error("cannot read workbook part " + where + ": " + zip_strerror(archive_));
    return std::unique_ptr<Reader>(new Reader(file, st.size, st.comp_size, std::move(where)));
}

bool ZipPackage::inflatesTooMuch(std::uint64_t inflated, std::uint64_t compressed) {
    // A compressed size of 0 is divided as 1, so the ratio is then the inflated size itself; parts
    // no larger than kRatioCheckFrom always pass.
    return inflated > limits::kRatioCheckFrom &&
           inflated / (compressed ? compressed : 1) > limits::kMaxCompressionRatio;
}

ZipPackage::Reader::Reader(zip_file* file, std::uint64_t size, std::uint64_t compressedSize, std::string where)
    : file_(file), size_(size), compressedSize_(compressedSize), where_(std::move(where)) {}

ZipPackage::Reader::~Reader() { zip_fclose(file_); }

std::size_t ZipPackage::Reader::read(char* buffer, std::size_t size) {
    const zip_int64_t n = zip_fread(file_, buffer, size);
    if (n < 0) throw Error("damaged workbook part " + where_ + ": " + zip_file_strerror(file_));
    total_ += static_cast<std::uint64_t>(n);
    if (inflatesTooMuch(total_, compressedSize_)) throw Error("workbook part inflates too much: " + where_);
    // Checked after the ratio, so a part both too long and too inflated is reported as inflating
    // too much.
    if (total_ > size_) throw Error("damaged workbook part " + where_ + ": longer than declared");
    // A read of 0 before the declared size is reached means the part ended short.
    if (n == 0 && total_ != size_) throw Error("damaged workbook part " + where_);
    return static_cast<std::size_t>(n);
}

void ZipPackage::stream(std::string_view partName,
                        const std::function<void(const char*, std::size_t)>& sink) const {
    const auto reader = open(partName);
    std::vector<char> buffer(64 * 1024);
    while (const std::size_t n = reader->read(buffer.data(), buffer.size())) sink(buffer.data(), n);
}

}  // namespace excel
