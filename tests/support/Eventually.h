#pragma once
// For what a thread of the program's own brings about: runs the Qt event loop, which its
// reports come through, until `done`, for `patience` at most (five seconds unless told).

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

inline bool Eventually(const std::function<bool()>& done,
                       std::chrono::steady_clock::duration patience = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testing_support
