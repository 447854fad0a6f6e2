/*
 * Times a repeated stage of work and logs its average. A PerfCounter takes one sample per stop,
 * the time since the last start or since construction, with a negative difference clamped to zero.
 * When the REPORT_EVERY-th sample arrives, report logs the average and empties the list.
 * average_milliseconds works in whole integers of seconds and nanoseconds and turns the result
 * into a double only at the end.
 */
#include "engine/perf.hpp"

#include "engine/fatal.hpp"
#include "engine/float_format.hpp"

#include <spdlog/spdlog.h>

#include <cstdint>

namespace quarnelis::engine {

namespace {

constexpr std::uint64_t NANOS_PER_SECOND = 1'000'000'000;

}  // namespace

PerfCounter::PerfCounter(std::string name) : name(std::move(name)), started(Clock::now()) {
    // A full report's worth of room up front; clear keeps the capacity, so the samples stop
    // collects need no reallocation.
    samples.reserve(REPORT_EVERY);
}

void PerfCounter::stop() {
    const auto elapsed = Clock::now() - started;
    samples.push_back(elapsed < Clock::duration::zero() ? Clock::duration::zero() : elapsed);
    if (samples.size() >= REPORT_EVERY) {
        report();
    }
}

void PerfCounter::report() {
    // The level test skips computing and formatting the average when Info is off.
    if (spdlog::should_log(spdlog::level::info)) {
        spdlog::info("Avg {}: {} ms", name, format_float(average_milliseconds(samples)));
    }
    // The samples are dropped whether or not anything was logged.
    samples.clear();
}

// Worked case: samples of 1.5 s and 0.7 s give seconds 1 and nanos 500000000, then nanos
// 1200000000, which carries to seconds 2 and nanos 200000000; with n 2 the average is 1 s and
// 100000000 ns, or 1100000 microseconds, returned as 1100.0.
double average_milliseconds(std::span<const PerfCounter::Clock::duration> samples) {
    // Sum as whole seconds plus a nanosecond accumulator, carrying whole seconds out of
    // the accumulator, so that the average does not depend on the order of the samples.
    std::uint64_t seconds = 0;
    std::uint64_t nanos = 0;
    for (const auto sample : samples) {
        const auto total = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(sample).count());
        if (__builtin_add_overflow(seconds, total / NANOS_PER_SECOND, &seconds)) {
            fatal("overflow when adding durations");
        }
        // Each remainder is below one second and nanos is below one second before the add, so
        // nanos stays under two seconds and one carry is enough.
        nanos += total % NANOS_PER_SECOND;
        if (nanos >= NANOS_PER_SECOND) {
            if (__builtin_add_overflow(seconds, nanos / NANOS_PER_SECOND, &seconds)) {
                fatal("overflow when adding durations");
            }
            nanos %= NANOS_PER_SECOND;
        }
    }

    const auto n = static_cast<std::uint32_t>(samples.size());
    std::uint64_t average_seconds = seconds / n;
    // The seconds that do not divide evenly are spread into nanoseconds; seconds % n is below n,
    // so multiplying it by a billion fits in 64 bits.
    std::uint64_t average_nanos = (seconds % n) * NANOS_PER_SECOND / n + nanos / n;
    average_seconds += average_nanos / NANOS_PER_SECOND;
    average_nanos %= NANOS_PER_SECOND;

    // A 128-bit product, so that a large seconds count times a million cannot overflow.
    const unsigned __int128 micros =
        static_cast<unsigned __int128>(average_seconds) * 1'000'000 + average_nanos / 1000;
    return static_cast<double>(micros) / 1000.0;
}

}  // namespace quarnelis::engine
