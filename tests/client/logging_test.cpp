/*
 * Tests the client's logging: TerminalSink's line format and which stream each level goes to, the
 * colour decision from terminal and no-colour values, install_logger truncating its file and
 * writing lines at once, its exit when the file cannot be created, and whole lines under many
 * threads. Helpers build messages at a fixed time, read back a C stream or a file, and give each
 * test its own temporary directory that is removed afterwards.
 */
#include "client/logging.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace quarnelis::client {
namespace {

// Five seconds past noon UTC on some day.
const auto NOON_AND_FIVE = spdlog::log_clock::time_point(std::chrono::seconds(1'700'000'000 / 86400 * 86400 + 12 * 3600 + 5));

// Every message carries the same timestamp, so each expected line starts with 12:00:05, which only
// matches if the time is shown in UTC.
spdlog::details::log_msg message_at(spdlog::level::level_enum level, std::string_view text) {
    return spdlog::details::log_msg(NOON_AND_FIVE, {}, "quarnelis", level, text);
}

// Flushes so buffered writes reach the file, rewinds so reading starts at the beginning, and reads
// in blocks until fread returns 0.
std::string read_stream(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) {
        text.append(buffer, n);
    }
    return text;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempDir {
public:
    // The process id and a per-process counter keep directories apart between concurrent test
    // processes and between TempDirs in one process.
    TempDir() : path_(std::filesystem::temp_directory_path() / ("quarnelis-log-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        std::filesystem::create_directories(path_);
    }
    // Removes the directory and everything in it, including the log files the tests write.
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

TEST(LoggingTest, LineFormatPerLevelAndColour) {
    // Errors go to the error stream, info and warnings to the output; with colour, only the level
    // tag is coloured and a reset comes before the message.
    const struct {
        spdlog::level::level_enum level;
        bool colour;
        bool to_err;
        const char* expected;
    } cases[] = {
        {spdlog::level::info, false, false, "12:00:05 [INFO] Target FPS: 60\n"},
        {spdlog::level::warn, false, false, "12:00:05 [WARN] Target FPS: 60\n"},
        {spdlog::level::err, false, true, "12:00:05 [ERROR] Target FPS: 60\n"},
        {spdlog::level::info, true, false, "12:00:05 \x1b[34m[INFO] \x1b[0mTarget FPS: 60\n"},
        {spdlog::level::warn, true, false, "12:00:05 \x1b[33m[WARN] \x1b[0mTarget FPS: 60\n"},
        {spdlog::level::err, true, true, "12:00:05 \x1b[31m[ERROR] \x1b[0mTarget FPS: 60\n"},
    };
    for (const auto& c : cases) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        TerminalSink sink(c.colour, out, err);
        sink.log(message_at(c.level, "Target FPS: 60"));
        EXPECT_EQ(read_stream(c.to_err ? err : out), c.expected);
        // The other stream must stay empty, so no line is written to both.
        EXPECT_EQ(read_stream(c.to_err ? out : err), "");
        std::fclose(out);
        std::fclose(err);
    }
}

TEST(LoggingTest, ColourDecision) {
    // Colour stays on unless the terminal value is exactly dumb or a no-colour value is given,
    // even an empty one; an unset terminal counts as colour, and dumber shows the match is exact.
    const struct {
        const char* term;
        const char* no_color;
        bool expected;
    } cases[] = {
        {"xterm-256color", nullptr, true},
        {nullptr, nullptr, true},
        {"dumb", nullptr, false},
        {"xterm", "1", false},
        {"xterm", "", false},
        {"dumber", nullptr, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colour_enabled(c.term, c.no_color), c.expected)
            << (c.term ? c.term : "(unset)") << " " << (c.no_color ? c.no_color : "(unset)");
    }
}

TEST(LoggingTest, LogFileIsTruncatedAndWrittenAtOnce) {
    TempDir dir;
    const auto file = dir.path() / "client.log";
    // Content that must be gone afterwards, proving the file is truncated when the logger opens
    // it.
    std::ofstream(file) << "old content\n";

    auto previous = spdlog::default_logger();
    install_logger(file);
    spdlog::info("Refresh Rate: {}", 60);
    // A debug line that must not reach the file.
    spdlog::debug("dropped");
    // Read while the logger still holds the file open.
    const std::string text = read_file(file);
    // Restores the previous default logger before the directory and its file are removed.
    spdlog::set_default_logger(previous);

    // A whole-text match leaves room for the one info line only: no old content and no debug line.
    EXPECT_TRUE(std::regex_match(text, std::regex("\\d\\d:\\d\\d:\\d\\d \\[INFO\\] Refresh Rate: 60\n")))
        << text;
}

TEST(LoggingDeathTest, UncreatableLogFileStopsWithTheCause) {
    TempDir dir;
    // A plain file where the log's folder should be.
    std::ofstream(dir.path() / "not-a-folder") << "";
    // Creating the log under a plain file fails; the exit message must name the file and the
    // system's reason.
    EXPECT_EXIT(install_logger(dir.path() / "not-a-folder" / "client.log"),
                ::testing::ExitedWithCode(101), "client.log.*Not a directory");
}

TEST(LoggingTest, ThreadsNeverTearLines) {
    TempDir dir;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    auto terminal = std::make_shared<TerminalSink>(true, out, err);
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>((dir.path() / "client.log").string(), true);
    file->set_formatter(std::make_unique<LineFormatter>());
    spdlog::logger logger("threads", {terminal, file});
    // Flushing on every info or higher line means the file is complete when it is read after the
    // joins.
    logger.flush_on(spdlog::level::info);

    constexpr int THREADS = 8;
    constexpr int LINES = 500;
    std::vector<std::thread> threads;
    // Eight threads each write 500 lines of over 200 characters, every fifth an error, so the
    // terminal lines split between both streams.
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < LINES; ++i) {
                if (i % 5 == 0) {
                    logger.error("thread {} line {} {}", t, i, std::string(200, 'e'));
                } else {
                    logger.info("thread {} line {} {}", t, i, std::string(200, 'i'));
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    // Each line must match a whole pattern on its own, so any interleaved fragment fails, and the
    // counts must add up to 8 × 500 = 4000.
    const std::regex plain("\\d\\d:\\d\\d:\\d\\d \\[(INFO|ERROR)\\] thread \\d line \\d+ (i{200}|e{200})");
    // The colour code is matched as any 3x value, since info and error use different ones.
    const std::regex coloured("\\d\\d:\\d\\d:\\d\\d \x1b\\[3\\dm\\[(INFO|ERROR)\\] \x1b\\[0mthread \\d line \\d+ (i{200}|e{200})");
    auto check = [](const std::string& text, const std::regex& pattern) {
        std::istringstream lines(text);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            EXPECT_TRUE(std::regex_match(line, pattern)) << line;
        }
        return count;
    };
    EXPECT_EQ(check(read_file(dir.path() / "client.log"), plain), THREADS * LINES);
    // Error lines go to err and the rest to out, so only the two counts together reach the total.
    EXPECT_EQ(check(read_stream(out), coloured) + check(read_stream(err), coloured), THREADS * LINES);
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
}  // namespace quarnelis::client
