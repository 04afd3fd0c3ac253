#pragma once

#include <string_view>

namespace squawkorama::platform {

// Cursor home, then erase the whole screen, on a terminal that follows ECMA-48
// (a POSIX terminal, the page's xterm.js); the scrollback is kept.
constexpr std::string_view clear_screen = "\033[H\033[2J";

} // namespace squawkorama::platform
