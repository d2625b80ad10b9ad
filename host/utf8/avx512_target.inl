// The start of each source of the AVX-512 kernel: the kernels' header, then,
// on x86, its code compiled for AVX-512 F, BW, VL, VBMI and VBMI2 with BMI1,
// BMI2 and POPCNT; target_end.inl ends it. The dispatch calls it only where
// the processor has them.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the undefined vectors inside the AVX-512 intrinsics for
// uninitialised ones (before the headers: the warning points into them).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include "host/utf8/kernels.hpp"

#if MLOAF_UTF8_X86
#if defined(__clang__)
#pragma clang attribute push(                                                                                          \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")
// No vectors made of scalars (closures of references became one vector
// store, which each of its loads then waited for).
#pragma GCC optimize("no-tree-slp-vectorize")
#endif
#endif
