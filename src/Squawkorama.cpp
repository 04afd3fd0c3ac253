/*
 * Sets up the standard streams, then either answers a request for help or the version and ends, or
 * chooses how the picture is shown and starts the run. Either way the exit status is 0.
 */
#include <string_view>
#include <vector>

#include "options.hpp"
#include "parrot.hpp"
#include "platform/platform.hpp"

int main(int argc, char* argv[])
{
    namespace platform = squawkorama::platform;

    // On Windows this can put console buffers behind std::cin and std::cout, so it must come
    // before the first read or write.
    platform::prepare_standard_streams();
    squawkorama::ByteInput& in = platform::standard_input();
    squawkorama::ByteOutput& out = platform::standard_output();
    // The arguments after the program's name; a program started with none at
    // all has no name either.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (squawkorama::answer_command_line(arguments, platform::command_line, out)) {
        out.flush();
        return 0;
    }
    const squawkorama::Picture picture = squawkorama::picture_asked_for(
        arguments, platform::environment_variable("SQUAWKORAMA_NO_PICTURE"));
    squawkorama::run(in, out, {platform::pause, platform::clear, platform::input_is_console()},
                     picture);
    return 0;
}
