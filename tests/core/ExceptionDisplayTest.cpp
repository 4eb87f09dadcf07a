/*
 * Checks the text shown for an exception message: a full stop is appended only when the last
 * character sorts after '.', so an empty message stays empty and one that already ends in a full
 * stop gains no second.
 */
#include "platform/core/ExceptionDisplay.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* message;
    const char* shown;
};

TEST(ExceptionDisplay, AddsFullStopOnlyAfterCharactersThatSortAfterIt) {
    const Row rows[] = {
        {"abc", "abc."},
        {"ends.", "ends."},
        {"", ""},
        {"Hey!", "Hey!"},            // '!' sorts before '.'
        {"place2.bmp", "place2.bmp."},
        {"a-", "a-"},                // '-' sorts before '.'
        {"a/", "a/."},               // '/' sorts right after '.'
        {"擷取背景", "擷取背景."},  // multi-byte last character
    };
    for (const auto& row : rows) {
        EXPECT_EQ(platform::ExceptionDisplayText(row.message), row.shown) << "message: " << row.message;
    }
}

}  // namespace
