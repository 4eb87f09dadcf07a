#include "platform/capture/CameraCatalog.h"

#include <QMetaObject>
#include <thread>
#include <utility>

#include "platform/video/DeviceList.h"

namespace platform {

CameraCatalog::CameraCatalog(ThreadReaper& reaper, std::function<std::vector<SourceChoice>()> list)
    : reaper_(reaper),
      list_(list ? std::move(list) : std::function<std::vector<SourceChoice>()>(&platform::ListCameras)) {
    mailbox_->receiver = &receiver_;
}

CameraCatalog::~CameraCatalog() {
    // A listing still running finds nobody to tell; what it already posted dies with receiver_.
    const std::lock_guard lock(mailbox_->m);
    mailbox_->receiver = nullptr;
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
    // The thread touches nothing of the catalog's but what it holds itself: the catalog may go
    // while a device takes its time to answer.
    std::thread listing([this, list = list_, mailbox = mailbox_] {
        std::vector<SourceChoice> cameras = list();
        const std::lock_guard lock(mailbox->m);
        if (mailbox->receiver == nullptr) return;
        QMetaObject::invokeMethod(
            mailbox->receiver, [this, cameras = std::move(cameras)]() mutable { Finished(std::move(cameras)); },
            Qt::QueuedConnection);
    });
    reaper_.Adopt(std::move(listing), "the camera listing");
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
