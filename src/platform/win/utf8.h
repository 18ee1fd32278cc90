#pragma once
#include <string>

namespace win {

// Appends one character as UTF-8.
void appendUtf8(std::string& out, char32_t code);

}  // namespace win
