#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ModalBoxes.h"

namespace platform {

// Modal boxes for tests: records every box and closes it at once, after running `while_open`
// (for example advancing virtual time as if the user took a while to press OK).
class ScriptedBoxes final : public ModalBoxes {
public:
    enum class Kind { Error, Message };
    struct Shown {
        Kind kind;
        std::string text;
    };

    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    void clear() { shown_.clear(); }

    std::function<void()> while_open;

private:
    void Show(Kind kind, const std::string& text);
    std::vector<Shown> shown_;
};

}  // namespace platform
