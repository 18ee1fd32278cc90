// The libFuzzer program of one target, named when it is built
// (DALVO_FUZZ_TARGET). A broken promise aborts, so that libFuzzer keeps the
// input; any other exception escaping the target ends the program as well.
#include <cstdio>
#include <cstdlib>

#include "fuzz_check.h"
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Target* const target = fuzz::findTarget(DALVO_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz target %s\n", DALVO_FUZZ_TARGET);
        std::abort();
    }
    try {
        target->run(data, size);
    } catch (const fuzz::CheckFailed& e) {
        std::fprintf(stderr, "%s: %s\n", DALVO_FUZZ_TARGET, e.what());
        std::abort();
    }
    return 0;
}
