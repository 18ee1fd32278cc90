#pragma once
// Paths as the system builds them and as the company list holds them: both
// '\' and '/' separate folders, and a leading drive ("C:") names the root of
// the one file system here.
#include <filesystem>
#include <string>
#include <string_view>

namespace win {

// A path written with either separator, to a path of this machine.
std::filesystem::path toNativePath(std::string_view path);

// A path as a table holds it, in code page 437 like every text of the
// program, spelled as the file system names its files (UTF-8). Every file test
// and every open of a path read from a table goes through here first.
std::string fileSystemPath(std::string_view tableText);

// The current folder without its drive, with backslashes: "\DIR\SUB", or "\"
// at the root.
std::string currentFolderNoDrive();

// The same for any folder.
std::string folderNoDrive(const std::filesystem::path& folder);

// The current drive letter ("C" where the machine has no drives).
std::string currentDrive();

// True when a folder of exactly that name exists, or a file of that name in
// any letter case (findPathIgnoringCase).
bool fileExists(std::string_view path);

}  // namespace win
