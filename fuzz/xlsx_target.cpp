// The .xlsx reader, from the zip container to the cells: a file either
// reads or ends in the workbook's Error, never a crash or a hang.
//
// Input: either a whole file (it begins with "PK"), or the workbook's parts
// as text, which the target packs into a zip so that the fuzzer works on
// the XML rather than on the compressed bytes:
//   --- xl/workbook.xml
//   <workbook ...
//   --- xl/worksheets/sheet1.xml
//   ...
#include <zip.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "scratch_folder.h"
#include "workbook_reading.h"

namespace fuzz {

namespace {

constexpr std::string_view kPartMark = "--- ";

using Parts = std::vector<std::pair<std::string, std::string_view>>;

Parts splitParts(std::string_view text) {
    Parts parts;
    if (!text.starts_with(kPartMark)) return parts;
    const std::string nextMark = std::string("\n").append(kPartMark);
    for (std::size_t at = 0;;) {
        const std::size_t nameStart = at + kPartMark.size();
        const std::size_t nameEnd = std::min(text.find('\n', nameStart), text.size());
        const std::size_t next = nameEnd < text.size() ? text.find(nextMark, nameEnd) : std::string_view::npos;
        const std::size_t contentStart = std::min(nameEnd + 1, text.size());
        const std::size_t contentEnd = next == std::string_view::npos ? text.size() : std::max(next, contentStart);
        parts.emplace_back(std::string(text.substr(nameStart, nameEnd - nameStart)),
                           text.substr(contentStart, contentEnd - contentStart));
        if (next == std::string_view::npos) return parts;
        at = next + 1;
    }
}

// The parts stored uncompressed; false when libzip takes none of them.
bool writePackage(const std::filesystem::path& file, const Parts& parts) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source) continue;
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace

void xlsxWorkbook(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = scratchFolder() / "fuzz.xlsx";
    if (text.starts_with("PK")) {
        writeFile(file, text);
    } else {
        const Parts parts = splitParts(text);
        if (parts.empty() || !writePackage(file, parts)) return;
    }
    readWorkbook(file);
}

}  // namespace fuzz
