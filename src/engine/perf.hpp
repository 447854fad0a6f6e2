#pragma once

#include <chrono>
#include <span>
#include <string>
#include <vector>

namespace quarnelis::engine {

// A named timer around a stage of work that repeats. Every 120 measurements it logs
// "Avg <name>: <milliseconds> ms" at Info and starts collecting anew.
class PerfCounter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t REPORT_EVERY = 120;

    explicit PerfCounter(std::string name);

    void start() { started = Clock::now(); }

    // Measures from the last start (a second stop measures again from the same
    // instant); the 120th sample reports and empties the list.
    void stop();

    std::string name;
    std::vector<Clock::duration> samples;
    Clock::time_point started;

private:
    void report();
};

// The average of the samples in milliseconds, at microsecond resolution (the
// microseconds are truncated before the division by 1000). Empty input is a caller error.
double average_milliseconds(std::span<const PerfCounter::Clock::duration> samples);

}  // namespace quarnelis::engine
