/*
 * Makes and removes one temporary folder for each test, and gives two helpers: reading a whole
 * file as bytes, and running a shell command with its output captured.
 */
#include "support/temp_dir.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern string serves as its writable
    // buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "dalvo-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int runCommand(const std::string& command, std::string* out) {
    // Standard error goes into the same pipe, so *out holds both streams together.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    // *out is left untouched when popen fails.
    if (out) *out = text;
    // A command ended by a signal gives -1, the same value as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
