/*
 * Turns any text into a case name the test runner accepts, and cuts long texts down for showing.
 */
#include "support/param_name.h"

#include <cctype>

namespace testing_support {

// Works byte by byte, so each byte of a multi-byte UTF-8 character becomes its own underscore;
// "a-b c" gives "a_b_c".
std::string paramName(std::string_view text) {
    std::string name(text);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// With the default length of 40, a 41-character text gives its first 40 characters followed by
// "...".
std::string shortened(std::string_view text, std::size_t length) {
    if (text.size() <= length) return std::string(text);
    return std::string(text.substr(0, length)) + "...";
}

}  // namespace testing_support
