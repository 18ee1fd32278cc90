/*
 * Finds files and folders by name with letter case ignored. sameFileName decodes both names as
 * UTF-8 and compares them code point by code point after Qt's upper-casing; when either name is
 * not valid UTF-8, it folds only a to z. findEntry tries the exact name in a folder first, then
 * scans the folder's listing for the case-insensitive match that sorts first by bytes.
 * findPathIgnoringCase walks a path one folder at a time through findEntry and looks up its last
 * part as a file.
 */
#include "platform/win/find_file.h"

#include <QChar>
#include <string>
#include <vector>

#include "platform/win/paths.h"

namespace win {
namespace {

// Decodes UTF-8 into code points; false for a malformed sequence.
bool decodeUtf8(std::string_view text, std::u32string& out) {
    // The lead byte decides how many continuation bytes follow: 0xxxxxxx has none, 110xxxxx one,
    // 1110xxxx two and 11110xxx three. Any other lead, such as a stray continuation byte, is
    // malformed.
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Fails when the continuation bytes would run past the end, as with a lone 0xC3 as the
        // last byte.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms, values above U+10FFFF and surrogate halves. For example, 0xC0
        // 0x80 decodes to 0, which is below the two-byte minimum of 0x80.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

enum class Kind { File, Folder };

bool isKind(const std::filesystem::path& path, Kind kind) {
    std::error_code ec;
    return kind == Kind::File ? std::filesystem::is_regular_file(path, ec) : std::filesystem::is_directory(path, ec);
}

// The entry of that kind named `name` in `folder`: the exact name first, else
// the first in byte order of those that match with letter case ignored.
std::optional<std::filesystem::path> findEntry(const std::filesystem::path& folder, std::string_view name, Kind kind) {
    // Names that would step out of the folder or into a subfolder never match, so a lookup stays
    // inside `folder`.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return std::nullopt;
#ifdef _WIN32
    if (name.find('\\') != std::string_view::npos) return std::nullopt;
#endif
    const std::filesystem::path exact = folder / std::filesystem::path(std::string(name));
    if (isKind(exact, kind)) return exact;

    std::optional<std::filesystem::path> found;
    std::string foundName;
    std::error_code ec;
    // An empty folder means the current one. Candidates keep `folder` as given, so a relative
    // folder yields relative paths.
    const std::filesystem::path listed = folder.empty() ? std::filesystem::path(".") : folder;
    // A listing error ends the scan with whatever has been found so far.
    for (std::filesystem::directory_iterator it(listed, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!sameFileName(entry, name)) continue;
        // Keeps the smallest name in byte order. With "DATA.DBF" and "Data.dbf" both present and
        // "data.dbf" asked for, "DATA.DBF" wins whichever is listed first.
        if (found && entry >= foundName) continue;
        const std::filesystem::path candidate = folder / it->path().filename();
        if (!isKind(candidate, kind)) continue;
        found = candidate;
        foundName = entry;
    }
    return found;
}

}  // namespace

bool sameFileName(std::string_view a, std::string_view b) {
    // Byte-equal names match without any decoding.
    if (a == b) return true;
    std::u32string wideA, wideB;
    if (decodeUtf8(a, wideA) && decodeUtf8(b, wideB)) {
        if (wideA.size() != wideB.size()) return false;
        for (std::size_t i = 0; i < wideA.size(); ++i)
            if (QChar::toUpper(wideA[i]) != QChar::toUpper(wideB[i])) return false;
        return true;
    }
    // Reached only when either name is not valid UTF-8; then just the letters a to z fold.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name) {
    return findEntry(folder, name, Kind::File);
}

std::optional<std::filesystem::path> findPathIgnoringCase(std::string_view path) {
    const std::filesystem::path native = toNativePath(path);
    if (native.empty()) return std::nullopt;
    // A path that already names a file exactly is taken without walking its folders.
    if (isKind(native, Kind::File)) return native;

    std::vector<std::string> parts;
    for (const auto& part : native.relative_path()) parts.push_back(part.string());
    // A trailing separator leaves an empty last part, as in "C:\CONTA\", which names a folder.
    if (parts.empty() || parts.back().empty()) return std::nullopt;  // names a folder, not a file

    std::filesystem::path current = native.root_path();
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        // ".." is appended literally because it is not a name to be matched against a listing.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current /= part;
            continue;
        }
        const auto folder = findEntry(current, part, Kind::Folder);
        if (!folder) return std::nullopt;
        current = *folder;
    }
    return findEntry(current, parts.back(), Kind::File);
}

}  // namespace win
