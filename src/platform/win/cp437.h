#pragma once
// Code page 437, the 8-bit form of every text inside the program, to and from
// Unicode (UTF-8), the form in which text crosses to the database, the
// spreadsheet and the screen.
#include <string>
#include <string_view>

namespace win {

// Each byte becomes its character; never fails.
std::string cp437ToUtf8(std::string_view text);
// Characters without a place in code page 437 become '?'; invalid UTF-8 bytes too.
std::string utf8ToCp437(std::string_view text);

}  // namespace win
