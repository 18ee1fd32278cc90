/*
 * Keeps one folder per process, named after its process id under the system temporary directory,
 * in a function-local static: the first scratchFolder call creates it, and static destruction
 * deletes it with its contents.
 */
#include "scratch_folder.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace fuzz {

namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        path = std::filesystem::temp_directory_path() / ("dalvo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& scratchFolder() {
    static const Folder folder;
    return folder.path;
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's failed state catches both a file that could not be opened and a write that fell
    // short.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace fuzz
