#pragma once

// The program's texts as the tests expect them, from the hand-written
// test/golden/texts.txt; GOLDEN_DIR names that folder.

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

// One part of the file: from the line after "--- name ---" up to the line
// break before the next part, or before the end of the file.
inline std::string golden_text(std::string_view name)
{
    std::ifstream file(GOLDEN_DIR "/texts.txt", std::ios::binary);
    const std::string texts{std::istreambuf_iterator<char>(file), {}};
    const std::string marker = "--- " + std::string(name) + " ---\n";
    const auto found = texts.find("\n" + marker);
    if (found == std::string::npos) {
        throw std::runtime_error("no part \"" + std::string(name) +
                                 "\" in " GOLDEN_DIR "/texts.txt");
    }
    const auto begin = found + 1 + marker.size();
    const auto next = texts.find("\n--- ", begin);
    const auto end = next == std::string::npos ? texts.size() - 1 : next;
    return texts.substr(begin, end - begin);
}

// `text` with each `placeholder` in it replaced by `value`.
inline std::string filled_in(std::string text, std::string_view placeholder, std::string_view value)
{
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}
