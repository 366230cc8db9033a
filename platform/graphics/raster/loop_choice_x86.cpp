// The pixel loops of an x86-64 build: the AVX2 spans where the processor and the environment allow
// them, the SSE2 spans otherwise.

#include <cstdlib>
#include <cstring>

#include "platform/graphics/raster/loop_choice.h"
#include "platform/graphics/raster/span_setup.h"

namespace raster::detail {

bool WideLoopsAllowed(const CpuFeatures& cpu, const char* noAvx2) {
    const bool forbidden = noAvx2 && noAvx2[0] != '\0' && std::strcmp(noAvx2, "0") != 0;
    return cpu.avx2 && cpu.bmi1 && cpu.bmi2 && !forbidden;
}

const SpanTable& ChosenSpans() {
    // Decided once, before any draw: every thread then draws with the same loops.
    static const SpanTable& chosen = [] () -> const SpanTable& {
        __builtin_cpu_init();
        CpuFeatures cpu;
        cpu.avx2 = __builtin_cpu_supports("avx2");
        cpu.bmi1 = __builtin_cpu_supports("bmi");
        cpu.bmi2 = __builtin_cpu_supports("bmi2");
        return WideLoopsAllowed(cpu, std::getenv(kNoAvx2Variable)) ? Avx2Spans() : Sse2Spans();
    }();
    return chosen;
}

}  // namespace raster::detail
