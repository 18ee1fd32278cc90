#pragma once
// Where the committed tables are, and copying them into a test's own folder.
#include <filesystem>
#include <string>

namespace dbf_test {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(DALVO_SOURCE_DIR) / "tests" / "fixtures" / "dbf" / name;
}

// Copies fixture files (writable) into `folder`; returns the path of the first.
inline std::filesystem::path copyFixtures(const std::filesystem::path& folder, std::initializer_list<std::string> names) {
    std::filesystem::path first;
    for (const std::string& name : names) {
        const auto target = folder / name;
        std::filesystem::copy_file(fixture(name), target, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        if (first.empty()) first = target;
    }
    return first;
}

}  // namespace dbf_test
