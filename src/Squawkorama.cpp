#include <iostream>

#include "options.hpp"
#include "parrot.hpp"
#include "platform/platform.hpp"

int main(int argc, char* argv[])
{
    namespace platform = squawkorama::platform;

    platform::prepare_standard_streams();
    if (squawkorama::answer_command_line({argv + 1, argv + argc}, platform::command_line,
                                         std::cout)) {
        return 0;
    }
    squawkorama::run(std::cin, std::cout,
                     {platform::pause, platform::clear, platform::input_is_console()});
    return 0;
}
