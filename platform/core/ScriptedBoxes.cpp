/*
 * Both kinds of box are recorded before the callback runs, so a box it opens is listed after its
 * opener.
 */
#include "platform/core/ScriptedBoxes.h"

namespace platform {

void ScriptedBoxes::ShowError(const std::string& text) { Show(Kind::Error, text); }
void ScriptedBoxes::ShowMessage(const std::string& text) { Show(Kind::Message, text); }

void ScriptedBoxes::Show(Kind kind, const std::string& text) {
    shown_.push_back({kind, text});
    if (while_open) {
        // Copied so that the callback may replace itself.
        auto open = while_open;
        // A box opened in here runs while_open again, so such a callback must clear or replace it
        // first.
        open();
    }
}

std::vector<std::string> ScriptedBoxes::texts() const {
    std::vector<std::string> out;
    for (const auto& s : shown_) out.push_back(s.text);
    return out;
}

}  // namespace platform
