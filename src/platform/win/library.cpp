/*
 * Maps the Windows library calls onto dlopen, dlsym and dlclose, carrying module handles as
 * integers with 0 for none.
 */
#include "platform/win/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/win/find_file.h"
#include "platform/win/paths.h"

namespace win {

std::filesystem::path programFolder() {
    std::error_code ec;
    // /proc/self/exe links to the running executable; when it cannot be read, the working folder
    // stands in.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::intptr_t LoadLibrary(std::string_view name) {
    const std::string file(name);
    void* handle = nullptr;
    // For a bare name, each folder's case-insensitive match is tried in turn. If none loads, the
    // bare name is left to dlopen's own search.
    if (file.find('/') == std::string::npos && file.find('\\') == std::string::npos) {
        std::error_code ec;
        for (const auto& folder : {programFolder(), std::filesystem::current_path(ec)}) {
            if (const auto found = findFileIgnoringCase(folder, file)) {
                handle = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
                if (handle) break;
            }
        }
        if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        // For a path with a folder, its case-insensitive match is used if there is one; otherwise
        // the path is used with its separators converted.
        const auto found = findPathIgnoringCase(file);
        const std::string native = found ? found->string() : toNativePath(file).string();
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
