#pragma once
// How the x86-64 build of the rasterizer picks its pixel loops (loop_choice_x86.cpp).

namespace raster::detail {

struct CpuFeatures {
    bool avx2 = false, bmi1 = false, bmi2 = false;
};

// The name of the environment variable that keeps every draw to the SSE2 loops.
inline constexpr const char* kNoAvx2Variable = "QUORVIK_RASTER_NO_AVX2";

// Whether the AVX2 loops may run: the processor has every feature they are compiled for, and
// `noAvx2` (the variable's value, or nullptr when unset) is unset, empty or "0".
bool WideLoopsAllowed(const CpuFeatures& cpu, const char* noAvx2);

}  // namespace raster::detail
