/*
 * Cuts a line into known and unknown parts in one pass from left to right. For each step
 * TranslateKnownParts asks Find where every known text next stands, keeps the nearest match,
 * copies what lies before it unchanged and appends what Translated returns. Find searches for the
 * words before a text's first mark and lets MatchAt check the rest, which also collects the
 * figures that Translated puts back.
 */
#include "platform/language/KnownParts.h"

#include <QCoreApplication>
#include <cctype>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The cast matters: isdigit is undefined for negative values, which the bytes of UTF-8 text can be
// as plain char.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool IsMark(std::string_view text, std::size_t at) {
    return text[at] == '%' && at + 1 < text.size() && (text[at + 1] == 'n' || (text[at + 1] >= '1' && text[at + 1] <= '9'));
}

// A figure as FillIn puts one: digits, with a dot only between digits ("1.2" for a USB port).
std::size_t FigureLength(const std::string& line, std::size_t at) {
    std::size_t end = at;
    while (end < line.size() && IsDigit(line[end])) {
        ++end;
        // In "10." the dot is left for the text to match, so the length is 2.
        if (end + 1 < line.size() && line[end] == '.' && IsDigit(line[end + 1])) ++end;
    }
    return end - at;
}

struct Match {
    std::size_t at = std::string::npos;
    std::size_t length = 0;
    const char* context = nullptr;
    const char* text = nullptr;
    std::vector<std::pair<char, std::string>> figures;  // mark ('n', '1'..'9') and the figure
};

// `text` read from `line` at `at`, its marks taking the figures there.
bool MatchAt(std::string_view text, const std::string& line, std::size_t at, Match& match) {
    // For "No new frame for %n seconds" on "No new frame for 10 seconds", figures becomes {'n',
    // "10"} and length 27, counted in the line and not in the text.
    std::size_t in_line = at;
    match.figures.clear();
    for (std::size_t i = 0; i < text.size();) {
        if (IsMark(text, i)) {
            const std::size_t length = FigureLength(line, in_line);
            if (length == 0) return false;
            match.figures.emplace_back(text[i + 1], line.substr(in_line, length));
            in_line += length;
            i += 2;
            continue;
        }
        if (in_line >= line.size() || line[in_line] != text[i]) return false;
        ++in_line;
        ++i;
    }
    match.at = at;
    match.length = in_line - at;
    return true;
}

// Where `text` first stands in `line` from `from` on.
Match Find(const char* context, const char* text, const std::string& line, std::size_t from) {
    const std::string_view whole(text);
    std::size_t words = 0;
    while (words < whole.size() && !IsMark(whole, words)) ++words;
    const std::string_view start = whole.substr(0, words);
    Match match;
    match.context = context;
    match.text = text;
    // An empty text or one that begins with a mark never matches, so every match has a length
    // above zero and the caller's loop moves on.
    if (start.empty()) return match;
    for (std::size_t at = line.find(start, from); at != std::string::npos; at = line.find(start, at + 1)) {
        if (MatchAt(whole, line, at, match)) return match;
    }
    match.at = std::string::npos;
    return match;
}

QString Translated(const Match& match) {
    // A count of -1 tells translate that there is no number, so it picks no plural.
    int count = -1;
    for (const auto& [mark, figure] : match.figures) {
        if (mark == 'n') count = QString::fromStdString(figure).toInt();
    }
    QString shown = QCoreApplication::translate(match.context, match.text, nullptr, count);
    // QString::arg fills the lowest mark first.
    for (char mark = '1'; mark <= '9'; ++mark) {
        for (const auto& [its, figure] : match.figures) {
            if (its == mark) shown = shown.arg(QString::fromStdString(figure));
        }
    }
    return shown;
}

}  // namespace

QString TranslateKnownParts(std::initializer_list<KnownTexts> known, const std::string& line) {
    // The line is cut into pieces that are known texts (translated) and pieces that are not (kept).
    QString result;
    std::size_t at = 0;
    while (at < line.size()) {
        Match nearest;
        for (const KnownTexts& group : known) {
            for (const char* text : group.texts) {
                const Match found = Find(group.context, text, line, at);
                // npos is the largest size_t, so the first real match beats an empty nearest. At
                // equal place and length the text listed first stays.
                if (found.at < nearest.at || (found.at == nearest.at && found.at != std::string::npos && found.length > nearest.length)) {
                    nearest = found;
                }
            }
        }
        if (nearest.at == std::string::npos) break;
        result += QString::fromStdString(line.substr(at, nearest.at - at));
        result += Translated(nearest);
        // The search goes on behind the match in the original line, so translated words are never
        // searched again.
        at = nearest.at + nearest.length;
    }
    if (at < line.size()) result += QString::fromStdString(line.substr(at));
    return result;
}

QString TranslateKnownParts(const char* context, std::span<const char* const> known, const std::string& line) {
    return TranslateKnownParts({KnownTexts{context, known}}, line);
}

QString TranslateWhole(const char* context, const std::string& text) {
    // translate gives back the source text when it finds no translation.
    return QCoreApplication::translate(context, text.c_str());
}

}  // namespace platform
