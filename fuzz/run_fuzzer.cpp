// Feeds arbitrary bytes to the run as its standard input and checks what it
// writes and reads against a small model of the bounded line read: at most
// 255 characters stored, a UTF-8 character that would not fit left out
// whole, the newline taken but not stored, one more character read only
// after a good line and, at a console, the rest of the line it was reading
// dropped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "in_process.hpp"

namespace {

// Whether `bytes` begin one UTF-8 character or are all of it, by Unicode's
// table of well-formed byte sequences: each row is a lead byte's range, then
// the ranges of the bytes that may follow it.
bool begin_utf8_character(const std::string& bytes)
{
    struct Range {
        unsigned char low, high;
    };
    constexpr Range tail{0x80, 0xBF};
    const std::vector<std::vector<Range>> rows = {
        {{0xC2, 0xDF}, tail},
        {{0xE0, 0xE0}, {0xA0, 0xBF}, tail},
        {{0xE1, 0xEC}, tail, tail},
        {{0xED, 0xED}, {0x80, 0x9F}, tail},
        {{0xEE, 0xEF}, tail, tail},
        {{0xF0, 0xF0}, {0x90, 0xBF}, tail, tail},
        {{0xF1, 0xF3}, tail, tail, tail},
        {{0xF4, 0xF4}, {0x80, 0x8F}, tail, tail},
    };
    for (const auto& row : rows) {
        bool fits = bytes.size() <= row.size();
        for (std::size_t i = 0; fits && i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            fits = byte >= row[i].low && byte <= row[i].high;
        }
        if (fits) {
            return true;
        }
    }
    return false;
}

Outcome run_on(const std::string& input, Input source)
{
    return run_in_process(input, source, [](squawkorama::ByteOutput&) {});
}

Outcome model(const std::string& input, Input source)
{
    std::string stored;
    std::size_t next = 0;
    bool good_line = false;
    while (next < input.size() && !good_line && stored.size() < 255) {
        if (input[next] == '\n') {
            good_line = true;
        } else {
            stored += input[next];
        }
        ++next;
    }
    // 255 stored and then a newline is still a good line.
    if (!good_line && stored.size() == 255 && next < input.size() && input[next] == '\n') {
        good_line = true;
        ++next;
    }
    const bool cut_short = !good_line && next < input.size();
    if (cut_short) {
        // A character the 255th byte falls inside goes back to the input.
        for (std::size_t before_cut = 1; before_cut <= 3; ++before_cut) {
            if (begin_utf8_character(stored.substr(255 - before_cut) + input[next])) {
                stored.resize(255 - before_cut);
                next -= before_cut;
                break;
            }
        }
    }
    const bool acknowledged = good_line && next < input.size();
    bool line_left_open = cut_short;
    if (acknowledged) {
        line_left_open = input[next] != '\n';
        ++next;
    }
    if (source == Input::console && line_left_open) {
        const std::size_t newline = input.find('\n', next);
        next = newline == std::string::npos ? input.size() : newline + 1;
    }
    const std::string said = stored.substr(0, stored.find('\0'));
    return {echo_of(said), acknowledged, input.substr(next)};
}

void check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // What comes before the echo does not depend on the input.
    static const std::string screens = [] {
        const std::string whole = run_on("", Input::pipe).output;
        return whole.substr(0, whole.size() - echo_of("").size());
    }();

    for (const Input source : {Input::pipe, Input::console}) {
        const Outcome got = run_on(input, source);
        const Outcome expected = model(input, source);
        check(got.output == screens + expected.output);
        check(got.unread == expected.unread);
        if (source == Input::pipe) {
            check(got.acknowledged == expected.acknowledged);
        }
    }
    return 0;
}
