#pragma once
#include <cstdint>

namespace kit {

// GetActiveWindow: the handle of the calling thread's active window, 0 when
// there is none (or no GUI is running).
std::intptr_t GetActiveWindow();

}  // namespace kit
