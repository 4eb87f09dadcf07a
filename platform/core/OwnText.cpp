/*
 * Builds a line by copying a pattern character by character and putting figures in place of its
 * marks.
 */
#include "platform/core/OwnText.h"

#include <vector>

namespace platform {

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> figures) {
    const std::vector<std::string_view> given(figures);
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            const char mark = text[i + 1];
            // With two figures, %3 gives index 2, which is out of range, so the mark is copied as
            // it stands.
            const std::size_t index = mark == 'n' ? 0 : mark >= '1' && mark <= '9' ? std::size_t(mark - '1') : given.size();
            if (index < given.size()) {
                line += given[index];
                ++i;
                continue;
            }
        }
        line += text[i];
    }
    return line;
}

}  // namespace platform
