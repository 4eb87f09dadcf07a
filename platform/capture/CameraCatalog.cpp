#include "platform/capture/CameraCatalog.h"

#include <QMetaObject>
#include <utility>

#include "platform/video/DeviceList.h"

namespace platform {

CameraCatalog::CameraCatalog(std::function<std::vector<SourceChoice>()> list)
    : list_(list ? std::move(list) : std::function<std::vector<SourceChoice>()>(&platform::ListCameras)) {}

CameraCatalog::~CameraCatalog() {
    if (worker_.joinable()) worker_.join();
}

std::vector<SourceChoice> CameraCatalog::Cameras() {
    const std::lock_guard lock(m_);
    return cameras_;
}

bool CameraCatalog::Listed() {
    const std::lock_guard lock(m_);
    return listed_;
}

void CameraCatalog::Refresh(std::function<void()> listed) {
    {
        const std::lock_guard lock(m_);
        if (listed) waiting_.push_back(std::move(listed));
        if (running_) return;
        running_ = true;
    }
    // The previous listing has finished (running_ was false); only its thread is left to join.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this] {
        std::vector<SourceChoice> cameras = list_();
        QMetaObject::invokeMethod(
            &receiver_, [this, cameras = std::move(cameras)]() mutable { Finished(std::move(cameras)); },
            Qt::QueuedConnection);
    });
}

void CameraCatalog::Finished(std::vector<SourceChoice> cameras) {
    std::vector<std::function<void()>> waiting;
    {
        const std::lock_guard lock(m_);
        cameras_ = std::move(cameras);
        listed_ = true;
        running_ = false;
        waiting.swap(waiting_);
    }
    for (auto& listed : waiting) listed();
}

}  // namespace platform
