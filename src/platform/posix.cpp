#include "console.hpp"

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace squawkorama::platform {

void prepare_standard_streams()
{
    // A reader that goes away makes writes fail, which the run shrugs off,
    // instead of killing the program.
    std::signal(SIGPIPE, SIG_IGN);
}

void pause(std::chrono::milliseconds duration)
{
    // Sleeps again for what is left when a signal cuts the sleep short.
    std::this_thread::sleep_for(duration);
}

void clear(std::ostream& out)
{
    if (isatty(STDOUT_FILENO) == 0) {
        return; // a pipe or a file: no console, and the transcript stays plain
    }
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::string_view(term) == "dumb") {
        return;
    }
    // Cursor home, then erase the whole window; the scrollback is kept.
    out << "\033[H\033[2J" << std::flush;
}

} // namespace squawkorama::platform
