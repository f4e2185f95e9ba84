/*
 * Maps raw 64-bit engine output to whole numbers, floats and doubles. A queued forced value is
 * used up first; otherwise the two ranged draws redraw until a value fits, and m_draws counts each
 * raw draw.
 */
#include "engine/core/random.hpp"

#include <utility>

namespace engine {

int Random::range_int(int lo, int hi) {
  if (!m_forced.empty()) {
    double v = m_forced.front();
    m_forced.pop_front();
    ++m_draws;
    return static_cast<int>(v);
  }
  if (lo > hi) std::swap(lo, hi);
  // Widened before subtracting, so the full int range gives 2^32 without overflow; 1 to 6 gives 6.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // Rejection sampling removes the modulo bias.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t bits;
  do {
    bits = next_bits();
  } while (bits >= limit);
  return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(bits % span));
}

float Random::range_float(float lo, float hi) {
  if (!m_forced.empty()) {
    double v = m_forced.front();
    m_forced.pop_front();
    ++m_draws;
    return static_cast<float>(v);
  }
  // 24 random bits over [0, 2^24] inclusive, so both ends can come out.
  std::uint64_t step;
  // The shift leaves 25 bits, so nearly half the values exceed 2^24 and are drawn again.
  do {
    step = next_bits() >> 39;
  } while (step > (1u << 24));
  const double t = static_cast<double>(step) / static_cast<double>(1u << 24);
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

double Random::unit() {
  if (!m_forced.empty()) {
    double v = m_forced.front();
    m_forced.pop_front();
    ++m_draws;
    return v;
  }
  return static_cast<double>(next_bits() >> 11) * 0x1.0p-53;
}

}  // namespace engine
