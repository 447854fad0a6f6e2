/*
 * Checks PerfCounter and average_milliseconds. Each stop appends the time since the last start as
 * a sample. The 120th sample makes the counter log one "Avg <name>: <ms> ms" line through the
 * default spdlog logger and empty its list. CapturedLog swaps that logger for one that writes bare
 * messages into a string, so the tests can compare exact text. The average table shows results cut
 * to three decimals rather than rounded, as 16'666'999ns gives 16.666.
 */
#include "engine/perf.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

namespace quarnelis::engine {
namespace {

using namespace std::chrono_literals;
using Duration = PerfCounter::Clock::duration;

// Routes the process-wide logger's messages into a string for one test.
class CapturedLog {
public:
    // Saves the current default logger first so the destructor can put it back; the "%v" pattern
    // drops timestamp and level, leaving only the message text.
    CapturedLog() : previous_(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(stream_);
        sink->set_pattern("%v");
        auto logger = std::make_shared<spdlog::logger>("captured", sink);
        logger->set_level(spdlog::level::info);
        spdlog::set_default_logger(logger);
    }
    // Restores the saved logger so later tests log through it again.
    ~CapturedLog() { spdlog::set_default_logger(previous_); }
    std::string text() const { return stream_.str(); }

private:
    // Declared before previous_, so it is built first; the sink keeps writing into this stream for
    // the object's whole lifetime.
    std::ostringstream stream_;
    std::shared_ptr<spdlog::logger> previous_;
};

TEST(PerfCounterTest, AverageTable) {
    const struct {
        std::vector<Duration> samples;
        double expected;
    } cases[] = {
        {{1ms, 2ms, 3ms}, 2.0},
        {{16'666'999ns}, 16.666},
        {{16'667us}, 16.667},
        {{1s, 0ns}, 500.0},
        // The remainder of the seconds sum is spread over the nanoseconds.
        {{1s, 1s, 0ns}, 666.666},
        {{999'999'999ns, 999'999'999ns}, 999.999},
        {{0ns}, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(average_milliseconds(c.samples), c.expected);
    }
}

// Stops without a fresh start still count: the 120 stops after the first report measure from the
// last start and produce exactly one more line.
TEST(PerfCounterTest, ReportsEvery120Stops) {
    CapturedLog log;
    PerfCounter counter("Engine");
    for (int i = 0; i < 119; ++i) {
        counter.start();
        counter.stop();
    }
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(counter.samples.size(), 119u);

    counter.stop();
    EXPECT_TRUE(counter.samples.empty());
    // rfind with position 0 can only match at the start, so this checks the prefix.
    EXPECT_EQ(log.text().rfind("Avg Engine: ", 0), 0u) << log.text();
    EXPECT_TRUE(log.text().ends_with(" ms\n")) << log.text();

    for (int i = 0; i < 120; ++i) {
        counter.stop();
    }
    std::istringstream lines(log.text());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
    }
    EXPECT_EQ(count, 2);
}

TEST(PerfCounterTest, ReportLineFormatsTheAverage) {
    CapturedLog log;
    PerfCounter counter("Render");
    // Exact text: 238 ms / 120 = 1.98333 ms, printed cut to 1.983.
    counter.samples.assign(119, 2ms);
    // A start in the future makes the 120th sample exactly zero: 238 ms / 120.
    counter.started = PerfCounter::Clock::now() + 1h;
    counter.stop();
    EXPECT_EQ(log.text(), "Avg Render: 1.983 ms\n");
}

TEST(PerfCounterTest, TwoStopsAfterOneStartMeasureFromTheSameInstant) {
    PerfCounter counter("Twice");
    // An hour in the past makes every later sample at least an hour long; the second can only be
    // as long or longer because stop leaves started as it was.
    counter.started = PerfCounter::Clock::now() - 1h;
    counter.stop();
    counter.stop();
    ASSERT_EQ(counter.samples.size(), 2u);
    EXPECT_GE(counter.samples[0], 1h);
    EXPECT_GE(counter.samples[1], counter.samples[0]);
}

TEST(PerfCounterTest, StartInTheFutureGivesZeroSample) {
    PerfCounter counter("Early");
    counter.started = PerfCounter::Clock::now() + 1h;
    counter.stop();
    ASSERT_EQ(counter.samples.size(), 1u);
    EXPECT_EQ(counter.samples[0], Duration::zero());
}

TEST(PerfCounterTest, FilteredInfoStillEmptiesTheList) {
    CapturedLog log;
    // The threshold now sits above info, so the report line is dropped while the counter still
    // clears its samples on the 120th stop.
    spdlog::set_level(spdlog::level::warn);
    PerfCounter counter("Quiet");
    for (int i = 0; i < 120; ++i) {
        counter.stop();
    }
    EXPECT_TRUE(counter.samples.empty());
    EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace quarnelis::engine
