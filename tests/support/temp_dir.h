#pragma once
// A fresh folder for one test, removed afterwards.
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

// Runs a command through the shell, returns its exit status; output in *out.
int runCommand(const std::string& command, std::string* out = nullptr);

// Interpreter that has Debian's python3-* packages.
inline const char* systemPython() { return "/usr/bin/python3"; }

}  // namespace testing_support
