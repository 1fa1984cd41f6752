#pragma once

#include <cstdint>
#include <limits>

// Whole-number helpers for the game's figures. Every figure is a signed
// 32-bit integer; values from a damaged file can sit at the limits, so sums
// and products are worked out in 64 bits and pinned to the 32-bit range
// instead of overflowing. Real deals never come near the limits.
namespace velmora {

inline std::int32_t clamp32(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline void addTo(std::int32_t &field, std::int64_t amount)
{
    field = clamp32(static_cast<std::int64_t>(field) + amount);
}

// Whole-number division truncated toward zero (-11 / 2 gives -5).
inline std::int32_t quotient(std::int64_t num, std::int64_t den)
{
    return clamp32(num / den);
}

}  // namespace velmora
