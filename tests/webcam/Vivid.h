#pragma once
// The kernel's virtual webcams (vivid) as a test bench: its own controls unplug a camera and
// inject driver faults, and the module can be loaded again with other options. Only inside the
// bench's virtual machine (tests/kernel/vm-run.sh), where the tests run as root.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace webcam {

// Sets one of the node's controls by the name v4l2-ctl shows ("disconnect", "gain",
// "inject_vidioc_streamon_error"); a button is pressed. False when the node has no such control
// or refused the value; `why` says which.
bool SetControl(const std::string& node, const std::string& name, std::int64_t value,
                std::string* why = nullptr);
bool GetControl(const std::string& node, const std::string& name, std::int64_t* value);

// Unloads vivid and loads it with these options, then waits until udev has made its links.
// Fails when something holds one of its nodes for seconds.
bool ReloadVivid(const std::string& options, std::string* why = nullptr);

// The options the bench loaded vivid with (VIVID_OPTIONS), or two plain webcams.
std::string BenchOptions();

// Descriptors of process `pid` open on a V4L2 node (/dev/video*), as "/dev/videoN" each.
std::vector<std::string> OpenVideoNodes(pid_t pid);

// Runs a shell command; its exit status.
int Shell(const std::string& command);

}  // namespace webcam
