#pragma once
// Timing two ways of doing one job against each other: run in turns, so that a machine getting
// busier or quieter weighs on both sides alike.
#include <chrono>
#include <functional>

namespace ql::bench {

// The time `a` took over the time `b` took, over `rounds` turns of a then b.
inline double interleavedRatio(const std::function<void()>& a, const std::function<void()>& b,
                               int rounds) {
  using Clock = std::chrono::steady_clock;
  Clock::duration ta{}, tb{};
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = Clock::now();
    a();
    const auto t1 = Clock::now();
    b();
    const auto t2 = Clock::now();
    ta += t1 - t0;
    tb += t2 - t1;
  }
  return std::chrono::duration<double>(ta).count() / std::chrono::duration<double>(tb).count();
}

}  // namespace ql::bench
