/*
 * Registers windows that record their messages and checks that a message reaches its window only
 * while the handle is registered, and that a later registration gets a different handle.
 */
#include "platform/core/WindowRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder final : platform::Window {
    std::vector<unsigned> messages;
    platform::LRESULT WindowProc(unsigned message, platform::WPARAM, platform::LPARAM) override {
        messages.push_back(message);
        // Differs from the 0 that SendMessageA gives for a dead handle, so the result shows
        // whether the message was delivered.
        return 1;
    }
};

TEST(WindowRegistry, SendsOnlyToLiveWindowsAndNeverReusesAHandle) {
    platform::WindowRegistry registry;
    Recorder first;
    const auto handle = registry.Register(first);
    EXPECT_FALSE(registry.IsWindow(0));
    EXPECT_TRUE(registry.IsWindow(handle));
    EXPECT_EQ(registry.SendMessageA(handle, 1034, 0, 0), 1);
    EXPECT_EQ(first.messages, std::vector<unsigned>{1034});

    registry.Unregister(handle);
    EXPECT_FALSE(registry.IsWindow(handle));
    EXPECT_EQ(registry.SendMessageA(handle, 1035, 0, 0), 0);

    Recorder second;
    EXPECT_NE(registry.Register(second), handle);
    EXPECT_EQ(first.messages.size(), 1u);
}

}  // namespace
