/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "platform/video/FrameSource.h"

namespace platform {

FrameSource::~FrameSource() = default;

}  // namespace platform
