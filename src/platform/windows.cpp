#include "console.hpp"

#include <ostream>

#include <windows.h>

namespace squawkorama::platform {

void prepare_standard_streams()
{
    // A write to a pipe whose reader has gone fails here without a signal.
}

bool input_is_console()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void pause(std::chrono::milliseconds duration)
{
    Sleep(static_cast<DWORD>(duration.count()));
}

// What the command interpreter's "cls" does, without starting one: every cell
// of the screen buffer blank in the current colours, the cursor top-left.
void clear(std::ostream& out)
{
    // Text still held in the stream would otherwise land on the cleared screen.
    out.flush();
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (GetConsoleScreenBufferInfo(console, &screen) == 0) {
        return; // a pipe or a file: there is no screen to clear
    }
    const COORD top_left = {0, 0};
    const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    DWORD written = 0;
    FillConsoleOutputCharacterA(console, ' ', cells, top_left, &written);
    FillConsoleOutputAttribute(console, screen.wAttributes, cells, top_left, &written);
    SetConsoleCursorPosition(console, top_left);
}

} // namespace squawkorama::platform
