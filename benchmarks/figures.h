#pragma once

// What every benchmark prints beside its own figure: the same work done with
// plain SQLCipher calls in the same run, and the ratio of the two.

#include <benchmark/benchmark.h>

namespace hv::bench {

// Sets `counter` to `ms`, plain_ms to `plainMs` and ratio to their ratio.
inline void reportAgainstPlain(benchmark::State& state, const char* counter, double ms,
                               double plainMs) {
    state.counters[counter] = ms;
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = plainMs > 0 ? ms / plainMs : 0;
}

}  // namespace hv::bench
