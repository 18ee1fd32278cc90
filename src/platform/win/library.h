#pragma once
// Loading a library and calling its exports (LoadLibrary, GetProcAddress,
// FreeLibrary). A library named without a folder is looked for in the
// program's own folder, then in the working folder (letter case ignored in
// both), then along the system's search path.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace win {

// 0 when the library could not be loaded, as LoadLibrary answers.
std::intptr_t LoadLibrary(std::string_view name);
void* GetProcAddress(std::intptr_t module, const char* exportName);
void FreeLibrary(std::intptr_t module);

// The folder of the running program.
std::filesystem::path programFolder();

}  // namespace win
