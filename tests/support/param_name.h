#pragma once
// Names of the cases of parameterised tests, and short descriptions of
// their parameters, as the test runner shows them.
#include <string>
#include <string_view>

namespace testing_support {

// A case's name as the test runner accepts it: letters and digits kept,
// every other character an underscore.
std::string paramName(std::string_view text);

// At most `length` characters of a text, with "..." where it was cut.
std::string shortened(std::string_view text, std::size_t length = 40);

}  // namespace testing_support
