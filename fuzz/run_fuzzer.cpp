// Feeds arbitrary bytes to the run as its standard input and checks what it
// writes and reads against a small model of the bounded line read: at most
// 255 characters stored, the newline taken but not stored, and one more
// character read only after a good line.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "parrot.hpp"

namespace {

struct Outcome {
    std::string output;
    bool acknowledged;
    std::string unread;
};

Outcome run_on(const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out;
    squawkorama::run(in, out, {[](std::chrono::milliseconds) {}, [](std::ostream&) {}});
    Outcome outcome{out.str(), in.gcount() == 1, {}};
    in.clear();
    outcome.unread.assign(std::istreambuf_iterator<char>(in), {});
    return outcome;
}

std::string echo_of(const std::string& said)
{
    const std::string lead = "   THE PARROT SAYS: ";
    return "\n\n" + lead + said + "\n" + lead + said + "\n" + lead + said + " BWAAAAAAAAAAK";
}

Outcome model(const std::string& input)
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
    const bool acknowledged = good_line && next < input.size();
    if (acknowledged) {
        ++next;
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
        const std::string whole = run_on("").output;
        return whole.substr(0, whole.size() - echo_of("").size());
    }();

    const Outcome got = run_on(input);
    const Outcome expected = model(input);
    check(got.output == screens + expected.output);
    check(got.acknowledged == expected.acknowledged);
    check(got.unread == expected.unread);
    return 0;
}
