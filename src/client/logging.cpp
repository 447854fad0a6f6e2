/*
 * Formats log records as one time-stamped line each and writes them to the terminal and to a log
 * file. LineFormatter stores in each message the byte range of its level tag, and TerminalSink
 * wraps that range in an ANSI colour code and a reset when colour is on. install_logger builds
 * both sinks with that formatter and one logger over them, all three at level info, so debug and
 * trace records are dropped.
 */
#include "client/logging.hpp"

#include "engine/fatal.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

namespace quarnelis::client {

namespace {

// Critical shares ERROR with err; trace, off and any other level all fall to TRACE.
std::string_view level_name(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::err:
        case spdlog::level::critical:
            return "ERROR";
        case spdlog::level::warn:
            return "WARN";
        case spdlog::level::info:
            return "INFO";
        case spdlog::level::debug:
            return "DEBUG";
        default:
            return "TRACE";
    }
}

// ANSI foreground codes: red for errors, yellow for warnings, blue for everything else.
std::string_view level_colour(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::err:
        case spdlog::level::critical:
            return "\x1b[31m";
        case spdlog::level::warn:
            return "\x1b[33m";
        default:
            return "\x1b[34m";
    }
}

constexpr std::string_view COLOUR_RESET = "\x1b[0m";

}  // namespace

bool colour_enabled(const char* term, const char* no_color) {
    // NO_COLOR wins over TERM; with both unset, colour is on.
    if (no_color != nullptr) {
        return false;
    }
    return term == nullptr || std::string_view(term) != "dumb";
}

void LineFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<seconds>(msg.time.time_since_epoch()).count();
    // The second remainder keeps times before the epoch in 0..86399: -1 s gives (-1 + 86400) %
    // 86400 = 86399, printed 23:59:59.
    const auto of_day = ((since_epoch % 86400) + 86400) % 86400;
    fmt::format_to(std::back_inserter(dest), "{:02}:{:02}:{:02} ", of_day / 3600, of_day / 60 % 60,
                   of_day % 60);
    // These are offsets into dest, so they match the line only when dest starts empty: "12:00:00 "
    // takes bytes 0..8, so "[INFO] " spans 9 to 16.
    msg.color_range_start = dest.size();
    fmt::format_to(std::back_inserter(dest), "[{}] ", level_name(msg.level));
    msg.color_range_end = dest.size();
    dest.append(msg.payload.begin(), msg.payload.end());
    dest.push_back('\n');
}

std::unique_ptr<spdlog::formatter> LineFormatter::clone() const {
    return std::make_unique<LineFormatter>();
}

TerminalSink::TerminalSink(bool colour, std::FILE* out, std::FILE* err)
    : colour_(colour), out_(out), err_(err) {
    formatter_ = std::make_unique<LineFormatter>();
}

void TerminalSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // err and critical go to err_, all lower levels to out_.
    std::FILE* stream = msg.level >= spdlog::level::err ? err_ : out_;
    if (colour_ && msg.color_range_end > msg.color_range_start) {
        const std::string_view colour = level_colour(msg.level);
        // Five writes: prefix, colour code, level tag, reset, then the rest with the newline.
        std::fwrite(line.data(), 1, msg.color_range_start, stream);
        std::fwrite(colour.data(), 1, colour.size(), stream);
        std::fwrite(line.data() + msg.color_range_start, 1,
                    msg.color_range_end - msg.color_range_start, stream);
        std::fwrite(COLOUR_RESET.data(), 1, COLOUR_RESET.size(), stream);
        std::fwrite(line.data() + msg.color_range_end, 1, line.size() - msg.color_range_end,
                    stream);
    } else {
        std::fwrite(line.data(), 1, line.size(), stream);
    }
    // Flushed per record, so nothing waits in the stdio buffer.
    std::fflush(stream);
}

void TerminalSink::flush_() {
    std::fflush(out_);
    std::fflush(err_);
}

void install_logger(const std::filesystem::path& log_file) {
    auto terminal = std::make_shared<TerminalSink>(
        colour_enabled(std::getenv("TERM"), std::getenv("NO_COLOR")), stdout, stderr);
    terminal->set_level(spdlog::level::info);

    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    try {
        // The true argument truncates an existing file.
        file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(log_file.string(), true);
    } catch (const spdlog::spdlog_ex& error) {
        fatal("Could not create {}: {}", log_file.string(), error.what());
    }
    file->set_formatter(std::make_unique<LineFormatter>());
    file->set_level(spdlog::level::info);

    try {
        auto logger = std::make_shared<spdlog::logger>(
            "quarnelis", spdlog::sinks_init_list{terminal, file});
        logger->set_level(spdlog::level::info);
        // Every record reaches the file at the moment it is logged.
        logger->flush_on(spdlog::level::info);
        spdlog::set_default_logger(std::move(logger));
    } catch (const spdlog::spdlog_ex&) {
        fatal("Could not setup combined logger");
    }
}

}  // namespace quarnelis::client
