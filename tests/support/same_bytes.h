#pragma once
// A file left as it was: its bytes alike before and after, or where they
// first differ.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace testing_support {

inline ::testing::AssertionResult sameBytes(const std::string& now, const std::string& before) {
    if (now == before) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < now.size() && at < before.size() && now[at] == before[at]) ++at;
    return ::testing::AssertionFailure() << "the file changed: " << before.size() << " bytes before, " << now.size()
                                         << " now, first difference at byte " << at;
}

}  // namespace testing_support
