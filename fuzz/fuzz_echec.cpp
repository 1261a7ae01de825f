// A harness that fails on purpose, as ANIMACALC_FUZZ_ECHEC says: "plantage" aborts,
// "fuite" leaks what it allocates, "boucle" never returns, anything else passes.
// fuzz/test_fuzz_sh.sh runs scripts/fuzz.sh on it to prove that each of these faults fails
// the script; the script never runs it unless it is named.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const mode = std::getenv("ANIMACALC_FUZZ_ECHEC");
    if (!mode) return 0;
    if (std::strcmp(mode, "plantage") == 0) std::abort();
    if (std::strcmp(mode, "fuite") == 0) {
        void* volatile perdu = std::malloc(size + 64);
        std::memcpy(perdu, data, size);
        perdu = nullptr;
    }
    if (std::strcmp(mode, "boucle") == 0)
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}
