/*
 * Checks that fatal prints its message and a newline, then exits with code 101, and leaves braces
 * alone when no arguments follow.
 */
#include "engine/fatal.hpp"

#include <gtest/gtest.h>

namespace quarnelis {
namespace {

TEST(FatalTest, WritesMessageAndExitsWithFailure) {
    EXPECT_EXIT(fatal("Tried to overwrite chunk {}", 7), ::testing::ExitedWithCode(101),
                "^Tried to overwrite chunk 7\n$");
}

TEST(FatalTest, PlainMessageIsNotFormatted) {
    EXPECT_EXIT(fatal(std::string_view("braces {} stay")), ::testing::ExitedWithCode(101),
                "^braces \\{\\} stay\n$");
}

}  // namespace
}  // namespace quarnelis
