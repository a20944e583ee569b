// The page scans' wide paths: built where the compiler can target AVX2, taken where the processor
// runs it.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELMORA_AVX2_PATHS 1

namespace velmora {

// Asked of the processor once.
inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace velmora
#endif
