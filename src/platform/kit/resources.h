#pragma once
// The kit's current resource library, from which bitmaps are loaded by name
// (SETRESOURCES / GETRESOURCES). Without one, the program's own resources
// answer.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kit {

class Resources {
public:
    Resources();
    // Loads the library (once per name for the whole run) and makes it
    // current; a library that does not load leaves no current library.
    void SETRESOURCES(const std::string& library);
    // The current library's module handle, or the program's own module.
    std::intptr_t GETRESOURCES() const;
    bool usingOwnModule() const { return current_ == 0; }

    // The bytes of a bitmap (PNG) by name from the current source, the name's
    // letter case ignored as Windows does; empty when it holds none.
    std::vector<unsigned char> bitmap(const std::string& name) const;

private:
    std::map<std::string, std::intptr_t> loaded_;
    std::intptr_t current_ = 0;
};

}  // namespace kit
