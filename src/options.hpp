#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "parrot.hpp"
#include "platform/platform.hpp"

namespace squawkorama {

// Answers a request for help (--help, -h, or the platform's own spelling)
// or for the version (--version) on `out`, and returns true; the first
// argument that is one of these decides. Returns false, having written
// nothing, when none is given: every other argument is ignored, and the run
// starts as it would without them.
bool answer_command_line(const std::vector<std::string_view>& arguments,
                         const platform::CommandLine& conventions, std::ostream& out);

// The picture the run is to show: in words when --no-picture is among the
// arguments, or when `no_picture_variable` (the environment's
// SQUAWKORAMA_NO_PICTURE, null where it is not set) is not empty, as
// NO_COLOR is read; drawn otherwise.
Picture picture_asked_for(const std::vector<std::string_view>& arguments,
                          const char* no_picture_variable);

} // namespace squawkorama
