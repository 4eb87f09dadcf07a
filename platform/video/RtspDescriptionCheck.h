#pragma once
// Whether an RTSP server's session description (the SDP answer to DESCRIBE) is of a size to
// take. rtspsrc reads a description of any length whole and parses it into several times its
// size, and offers no bound of its own; so the description is asked for first on a connection
// of ours that refuses a body past kLongestDescriptionBytes, and dropped. Runs on the source's
// worker: it may wait for the network, each step at most two seconds; a server that takes longer is left to rtspsrc.

#include <cstddef>
#include <string>

namespace platform {

// Real descriptions take a few kilobytes.
inline constexpr unsigned kLongestDescriptionBytes = 256 * 1024;

enum class DescriptionSize {
    Fits,
    TooLarge,
    // The server refused the login: the attempt ends here, so that a wrong password costs the
    // camera one failed login, not a second one from rtspsrc.
    LoginRefused,
    Unknown,  // no answer, a refusal, or no description: rtspsrc finds out and says so
};

// url without credentials; user empty for none.
DescriptionSize CheckRtspDescription(const std::string& url, const std::string& user,
                                     const std::string& password);

}  // namespace platform
