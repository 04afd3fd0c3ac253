// Feeds arbitrary bytes to the run as its standard input and checks what it
// writes and reads against a small model of the bounded line read: at most
// 255 characters stored, the newline taken but not stored, one more
// character read only after a good line and, at a console, the rest of the
// line it was reading dropped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "in_process.hpp"

namespace {

Outcome run_on(const std::string& input, Input source)
{
    return run_in_process(input, source, [](std::ostream&) {});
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
