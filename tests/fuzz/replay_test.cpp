// Every input that ever broke a fuzz target, kept under fuzz/regressions/<target>/,
// run through the target again on every build. Under the sanitizers (CI) a
// read out of bounds or undefined behaviour it once reached fails here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_targets.h"

namespace fuzz {
// A target shows as its name in the test's messages.
inline void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }
}  // namespace fuzz

namespace {

namespace fs = std::filesystem;

fs::path regressions() { return fs::path(DALVO_SOURCE_DIR) / "fuzz" / "regressions"; }

std::vector<fs::path> inputsOf(std::string_view target) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(regressions() / target, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Replay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(Replay, EveryInputThatOnceBrokeTheTargetPasses) {
    const fuzz::Target& target = GetParam();
    for (const fs::path& file : inputsOf(target.name)) {
        const std::string bytes = bytesOf(file);
        try {
            target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        } catch (const fuzz::CheckFailed& e) {
            ADD_FAILURE() << file.filename() << ": " << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << file.filename() << ": an exception escaped the target: " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(fuzz::targets().begin(), fuzz::targets().end()),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder of inputs whose name is no target's would never be replayed.
TEST(Replay, EveryFolderOfInputsBelongsToATarget) {
    for (const auto& entry : fs::directory_iterator(regressions())) {
        if (entry.is_directory()) {
            EXPECT_NE(fuzz::findTarget(entry.path().filename().string()), nullptr) << entry.path();
        }
    }
}

}  // namespace
