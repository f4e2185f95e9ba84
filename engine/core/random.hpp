#pragma once
// Random sources. The world has two: the gameplay source, seeded and scriptable,
// whose draws decide outcomes, and a cosmetic source for effects only, so that
// hiding effects or changing art never shifts a gameplay draw.
//
// The mapping from raw bits to ranges is our own, so a seed gives the same draws
// with every standard library.

#include <cstdint>
#include <deque>
#include <random>

namespace engine {

class Random final {
 public:
  explicit Random(std::uint64_t seed = 1) : m_engine(seed) {}

  void seed(std::uint64_t seed) {
    m_engine.seed(seed);
    m_forced.clear();
  }

  // A whole number from lo to hi, both included (lo > hi are swapped).
  int range_int(int lo, int hi);
  // A float from lo to hi, both included.
  float range_float(float lo, float hi);
  // A double in [0, 1).
  double unit();

  // Forced values are returned, in order, by the next draws of either kind,
  // before any random one: range_int returns the value rounded toward zero,
  // range_float returns it as is. Forced values are not clamped to the range,
  // so a test can state exactly what a draw gives.
  void force(std::initializer_list<double> values) { m_forced.insert(m_forced.end(), values); }
  void force_value(double value) { m_forced.push_back(value); }
  std::size_t forced_left() const { return m_forced.size(); }
  void clear_forced() { m_forced.clear(); }

  std::uint64_t draws() const { return m_draws; }

 private:
  std::uint64_t next_bits() {
    ++m_draws;
    return m_engine();
  }
  std::mt19937_64 m_engine;
  std::deque<double> m_forced;
  std::uint64_t m_draws = 0;
};

}  // namespace engine
