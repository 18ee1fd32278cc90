#pragma once
// Files looked up as the Windows file system finds them: the letter case of a
// name does not matter. Every "is that file there" test of the program goes
// through here, and what is opened afterwards is the file found on disk.
//
// A name that matches exactly wins over one that matches only with its
// letter case ignored; among several of those (two files that differ only in
// case, neither spelled as asked) the first in byte order of their names is
// taken, so the answer does not depend on the order the folder lists them.
#include <filesystem>
#include <optional>
#include <string_view>

namespace win {

// The regular file (or a link to one) named `name` in `folder`, letter case
// ignored; its real path on disk. Folders do not count as files.
std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name);

// The same for a whole path written with either separator (a company list's
// "C:\CONTA\Emp1.mdb"): every folder on the way and the file itself are found
// with their letter case ignored. A relative path is taken from the current
// folder and found relative to it.
std::optional<std::filesystem::path> findPathIgnoringCase(std::string_view path);

// True when two names are the same name to the Windows file system: equal
// once every letter is upper-cased (names on disk are UTF-8; a name that is
// not valid UTF-8 has only the letters a to z folded).
bool sameFileName(std::string_view a, std::string_view b);

}  // namespace win
