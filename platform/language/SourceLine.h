#pragma once
// A line that speaks of a source, in the user's language: the source's name as the user or the
// device gave it stays, the names we give (the test scene, a camera's USB port), why it shows
// no picture and why it was refused are translated (KnownParts.h).

#include <QString>
#include <string>

namespace platform {

QString SourceLineShown(const std::string& line);

}  // namespace platform
