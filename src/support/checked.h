#pragma once

#include <cstdint>
#include <limits>

#include "support/errors.h"

namespace vistrel {

// Signed 32-bit arithmetic that raises "Integer overflow" instead of wrapping.
// Widening to 64 bits keeps this portable to compilers without overflow builtins.
inline std::int32_t CheckedNarrow(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    throw IntegerOverflowError();
  return static_cast<std::int32_t>(value);
}

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  return CheckedNarrow(std::int64_t{a} + b);
}

inline std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
  return CheckedNarrow(std::int64_t{a} - b);
}

}  // namespace vistrel
