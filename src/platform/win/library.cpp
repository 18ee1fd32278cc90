#include "platform/win/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace win {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The file of that name in a folder, its letter case ignored.
std::filesystem::path findIn(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    const auto exact = folder / name;
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    const std::string wanted = lower(name);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path();
    }
    return {};
}

}  // namespace

std::filesystem::path programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::intptr_t LoadLibrary(std::string_view name) {
    const std::string file(name);
    void* handle = nullptr;
    if (file.find('/') == std::string::npos && file.find('\\') == std::string::npos) {
        std::error_code ec;
        for (const auto& folder : {programFolder(), std::filesystem::current_path(ec)}) {
            const auto found = findIn(folder, file);
            if (!found.empty()) {
                handle = dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (handle) break;
            }
        }
        if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        std::string native = file;
        std::replace(native.begin(), native.end(), '\\', '/');
        handle = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return reinterpret_cast<std::intptr_t>(handle);
}

void* GetProcAddress(std::intptr_t module, const char* exportName) {
    if (module == 0) return nullptr;
    return dlsym(reinterpret_cast<void*>(module), exportName);
}

void FreeLibrary(std::intptr_t module) {
    if (module != 0) dlclose(reinterpret_cast<void*>(module));
}

}  // namespace win
