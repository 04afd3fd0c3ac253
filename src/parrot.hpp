#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>

namespace squawkorama {

// What the run needs from the machine beyond its two streams, kept apart so
// that tests can run it without the real wait and on a stream of their own.
struct Machine {
    std::function<void(std::chrono::milliseconds)> pause;
    // Blanks the console that `out` is shown on, if it is shown on one.
    std::function<void(std::ostream& out)> clear;
    // Standard input is typed at a console: what the parrot leaves of a line
    // there would be read next by whatever runs after it, the shell included.
    bool input_is_console = false;
};

// How the parrot is shown: drawn in letters, or, for someone who hears or
// feels the screen rather than sees it, named in one line, with one more
// line before the final wait saying that Enter ends the run.
enum class Picture { drawn, in_words };

// Shows the parrot, learns one line from `in` and says it back three times
// on `out`, then waits for one more byte unless the line read failed.
// On a console it then drops the rest of the line it was reading.
void run(std::istream& in, std::ostream& out, const Machine& machine,
         Picture picture = Picture::drawn);

} // namespace squawkorama
