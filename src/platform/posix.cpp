#include "platform.hpp"

#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "terminal.hpp"

namespace squawkorama::platform {

const CommandLine command_line{{}, "man 6 squawkorama"};

void prepare_standard_streams()
{
    // A reader that goes away, or a file grown to its size limit, makes
    // writes fail, which the run shrugs off, instead of killing the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    // An earlier program may have left standard input non-blocking, where a
    // read that finds nothing yet looks like the end of input. Shells reset
    // it the same way.
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags != -1 && (flags & O_NONBLOCK) != 0) {
        fcntl(STDIN_FILENO, F_SETFL, flags & ~O_NONBLOCK);
    }
}

bool input_is_console()
{
    return isatty(STDIN_FILENO) != 0;
}

void pause(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

void clear(ByteOutput& out)
{
    if (isatty(STDOUT_FILENO) == 0) {
        return; // a pipe or a file: no console, and the transcript stays plain
    }
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::string_view(term) == "dumb") {
        return;
    }
    out.write(clear_screen);
    out.flush();
}

} // namespace squawkorama::platform
