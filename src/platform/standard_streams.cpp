// Standard input and output as C++ streams, and the environment, as the
// platforms that have them, Linux and Windows alike, give them to the run.
#include "platform.hpp"

#include <cstdlib>
#include <iostream>

#include "stream_bytes.hpp"

namespace squawkorama::platform {

ByteInput& standard_input()
{
    static StreamInput input(std::cin);
    return input;
}

ByteOutput& standard_output()
{
    static StreamOutput output(std::cout);
    return output;
}

const char* environment_variable(const char* name)
{
    return std::getenv(name);
}

} // namespace squawkorama::platform
