#pragma once
// How a fuzz target says that an input broke a promise of the code under
// test: the libFuzzer driver turns it into a crash that keeps the input, the
// replay test into a test failure naming the file.
#include <stdexcept>
#include <string>

namespace fuzz {

class CheckFailed : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] inline void fail(const std::string& what) { throw CheckFailed(what); }

inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

}  // namespace fuzz
