#include <iostream>

#include "parrot.hpp"
#include "platform/platform.hpp"

int main()
{
    namespace platform = squawkorama::platform;

    platform::prepare_standard_streams();
    squawkorama::run(std::cin, std::cout,
                     {platform::pause, platform::clear, platform::input_is_console()});
    return 0;
}
