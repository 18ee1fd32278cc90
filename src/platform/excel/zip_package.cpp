#include "platform/excel/zip_package.h"

#include <zip.h>

#include <memory>

#include "platform/excel/application.h"
#include "platform/excel/limits.h"

namespace excel {

ZipPackage::ZipPackage(const std::filesystem::path& file) : file_(file.string()) {
    int code = 0;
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
    if (!partName.empty() && partName.front() == '/') partName.remove_prefix(1);
    const std::string name(partName);
    return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
}

bool ZipPackage::has(std::string_view partName) const { return locate(partName) >= 0; }

void ZipPackage::stream(std::string_view partName,
                        const std::function<void(const char*, std::size_t)>& sink) const {
    const long long index = locate(partName);
    const std::string where = std::string(partName) + " of " + file_;
    if (index < 0) throw Error("workbook part missing: " + where);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
        throw Error("cannot read workbook part " + where);
    // The sizes the directory declares are checked first, and the bytes
    // actually inflated are counted again below, since a directory can lie.
    if (st.size > limits::kMaxPartBytes) throw Error("workbook part too large: " + where);
    if (st.size > limits::kRatioCheckFrom && st.size / (st.comp_size ? st.comp_size : 1) > limits::kMaxCompressionRatio)
        throw Error("workbook part inflates too much: " + where);

    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> part(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0), &zip_fclose);
    if (!part) throw Error("cannot read workbook part " + where + ": " + zip_strerror(archive_));
    std::uint64_t total = 0;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(part.get(), buffer, sizeof buffer);
        if (n < 0) throw Error("damaged workbook part " + where + ": " + zip_file_strerror(part.get()));
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        if (total > st.size || total > limits::kMaxPartBytes) throw Error("workbook part too large: " + where);
        sink(buffer, static_cast<std::size_t>(n));
    }
    if (total != st.size) throw Error("damaged workbook part " + where);
}

}  // namespace excel
