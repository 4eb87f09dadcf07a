#pragma once
// The cameras of this machine, listed on a thread of its own: the device monitor opens every
// video device to ask what it is, which can take a while and must not hold up the window.
//
// Does: keep the newest list, run one listing at a time, tell the user-interface thread when a
// listing has finished. Does not: list anything before it is asked (a program that has only
// started touches no camera), or wait for a listing: its thread goes to the reaper at once, and
// a listing that ends after the catalog has gone tells nobody.

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/video/SourceChoice.h"
#include "platform/core/ThreadReaper.h"

namespace platform {

class CameraCatalog {
public:
    // `list` does the listing; it runs on the catalog's thread. The default asks GStreamer.
    // `reaper` joins the listing threads and must outlive the catalog.
    explicit CameraCatalog(ThreadReaper& reaper, std::function<std::vector<SourceChoice>()> list = {});
    ~CameraCatalog();
    CameraCatalog(const CameraCatalog&) = delete;
    CameraCatalog& operator=(const CameraCatalog&) = delete;

    std::vector<SourceChoice> Cameras();
    bool Listed();
    // Starts a listing unless one runs; `listed` runs on the thread that owns this object, in
    // its event loop, after the running listing has finished.
    void Refresh(std::function<void()> listed);

    // Where a listing thread posts its result; emptied when the catalog goes.
    struct Mailbox {
        std::mutex m;
        QObject* receiver = nullptr;
    };

private:
    void Finished(std::vector<SourceChoice> cameras);

    ThreadReaper& reaper_;
    std::function<std::vector<SourceChoice>()> list_;
    QObject receiver_;  // lives on the user-interface thread; posted calls die with it
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
    std::mutex m_;
    std::vector<SourceChoice> cameras_;
    bool listed_ = false;
    bool running_ = false;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace platform
