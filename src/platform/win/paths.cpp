/*
 * Converts between the drive-and-backslash paths the program holds and this machine's paths, and
 * answers existence tests with letter case ignored.
 */
#include "platform/win/paths.h"

#include <cctype>

#include "platform/win/cp437.h"
#include "platform/win/find_file.h"

namespace win {

std::filesystem::path toNativePath(std::string_view path) {
    std::string text(path);
#ifndef _WIN32
    // Off Windows, the drive is dropped and the rest made absolute: "C:\CONTA" becomes "/CONTA",
    // "C:data" becomes "/data", and "C:" alone becomes "/".
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
        text.erase(0, 2);
        if (text.empty() || (text[0] != '\\' && text[0] != '/')) text.insert(text.begin(), '/');
    }
    for (char& c : text)
        if (c == '\\') c = '/';
#endif
    return std::filesystem::path(text);
}

std::string fileSystemPath(std::string_view tableText) { return cp437ToUtf8(tableText); }

std::string currentFolderNoDrive() {
    std::error_code ec;
    return folderNoDrive(std::filesystem::current_path(ec));
}

std::string folderNoDrive(const std::filesystem::path& folder) {
    std::string cwd = folder.string();
#ifdef _WIN32
    if (cwd.size() >= 2 && cwd[1] == ':') cwd.erase(0, 2);
#endif
    for (char& c : cwd)
        if (c == '/') c = '\\';
    while (cwd.size() > 1 && cwd.back() == '\\') cwd.pop_back();
    if (cwd.empty() || cwd[0] != '\\') cwd.insert(cwd.begin(), '\\');
    return cwd;
}

std::string currentDrive() {
#ifdef _WIN32
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    if (cwd.size() >= 2 && cwd[1] == ':') return std::string(1, static_cast<char>(std::toupper(cwd[0])));
#endif
    return "C";
}

bool fileExists(std::string_view path) {
    std::error_code ec;
    // The exact test admits folders too, while the case-insensitive fallback finds only files.
    return std::filesystem::exists(toNativePath(path), ec) || findPathIgnoringCase(path).has_value();
}

}  // namespace win
