#pragma once
#include "capture/Channel.h"

namespace capture {

inline constexpr int kCaptureDriver = 0;
inline constexpr int kPreviewRateMs = 30;

// Creates the channel's capture window in its panel, connects driver 0, starts the live
// preview, opens the video-source dialog (returning when the user closes it) and enables the
// capture-background button. An earlier window of the channel is disconnected and closed.
// No answer of the capture service is looked at, and nothing is reported.
void ConnectChannel(const Channel& channel, const SetupContext& context);

}  // namespace capture
