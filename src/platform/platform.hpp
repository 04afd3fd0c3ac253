#pragma once

#include <chrono>
#include <string_view>

#include "bytes.hpp"

// The machine the parrot runs on: one source file per platform implements
// these, and nothing above this layer knows which one was built.
namespace squawkorama::platform {

// How programs on this platform are asked for help, and where this one's
// manual is to be found.
struct CommandLine {
    // Besides --help and -h: "/?" on Windows; empty where there is none.
    std::string_view help_option;
    std::string_view manual;
};
extern const CommandLine command_line;

// Called once before anything is written or read.
void prepare_standard_streams();

// Standard input and output, as the run reads and writes them.
ByteInput& standard_input();
ByteOutput& standard_output();

// The value of the environment variable `name`, or null where it is not set.
const char* environment_variable(const char* name);

// Whether standard input is typed at a console rather than a pipe or a file.
bool input_is_console();

// Waits for at least `duration`.
void pause(std::chrono::milliseconds duration);

// Blanks the console that standard output is shown on and puts the cursor
// at its top-left corner; writes nothing when standard output is not a
// console. `out` is standard output, as the run writes it.
void clear(ByteOutput& out);

} // namespace squawkorama::platform
