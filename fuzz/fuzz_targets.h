#pragma once
// The fuzz targets: each takes one input of any bytes, runs the code under
// test over it and checks what that code promises. Bad input is expected
// and answered with the code's own errors; a target fails an input by
// throwing CheckFailed (fuzz_check.h), and any other escaping exception,
// crash or sanitizer report is a failure too.
//
// The same entry functions serve two drivers: a libFuzzer program per target
// (built with DALVO_FUZZ) and the replay test, which runs every input kept
// under fuzz/regressions/<name>/ on every build.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  // also the folder of its inputs
    Entry run;
};

void xmlStream(const std::uint8_t* data, std::size_t size);
void xlsxWorkbook(const std::uint8_t* data, std::size_t size);
void xlsWorkbook(const std::uint8_t* data, std::size_t size);
void dbfTable(const std::uint8_t* data, std::size_t size);
void keyExpression(const std::uint8_t* data, std::size_t size);
void jetRewrite(const std::uint8_t* data, std::size_t size);
void jetCompare(const std::uint8_t* data, std::size_t size);

// Every target, by name.
std::span<const Target> targets();
const Target* findTarget(std::string_view name);

}  // namespace fuzz
