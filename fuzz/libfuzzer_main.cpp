#include "fuzz_targets.h"

// One libFuzzer binary per target: KORVENA_FUZZ_ENTRY names its entry function.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    korvena::fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return korvena::fuzz::KORVENA_FUZZ_ENTRY(data, size);
}
