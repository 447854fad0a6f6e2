#pragma once

#include <spdlog/formatter.h>
#include <spdlog/sinks/base_sink.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace quarnelis::client {

// Whether the terminal sink colours the level: off when TERM is "dumb" or NO_COLOR is
// set (to anything). Arguments are the variables' values, null when unset.
bool colour_enabled(const char* term, const char* no_color);

// "HH:MM:SS [LEVEL] message\n" with the time of day in UTC. Marks "[LEVEL] " (the
// bracketed level and the blank after it) as the range a terminal may colour.
class LineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;
};

// Error lines to one stream, all others to another, the level coloured when asked.
// The base sink's mutex keeps each record whole across both streams.
class TerminalSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    TerminalSink(bool colour, std::FILE* out, std::FILE* err);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    bool colour_;
    std::FILE* out_;
    std::FILE* err_;
};

// Installs the process-wide logger at level Info with two sinks: the terminal (standard
// output and standard error, colour decided from the environment) and the log file,
// created anew. Stops the program if the file cannot be created or the logger cannot
// be installed.
void install_logger(const std::filesystem::path& log_file);

}  // namespace quarnelis::client
