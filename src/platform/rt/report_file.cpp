/*
 * Writes the report to a sibling file whose name has ".new" appended, so error.log is first
 * written as error.log.new, and then renames that file over the target. Any failure removes the
 * sibling and returns false before the target is touched.
 */
#include "platform/rt/report_file.h"

#include <fstream>

namespace rt {

bool writeReportFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::path written = file;
    written += ".new";
    std::error_code ec;
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();  // what the disk refuses shows here at the latest
        if (!out) {
            std::filesystem::remove(written, ec);
            return false;
        }
    }
    // rename replaces an existing file of that name. Its error lands in ec rather than being
    // thrown.
    std::filesystem::rename(written, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        return false;
    }
    return true;
}

}  // namespace rt
