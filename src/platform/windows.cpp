#include "console.hpp"

#include <cstdlib>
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

void clear(std::ostream& out)
{
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) == 0) {
        return; // redirected: "cls" would only put a form feed into the file
    }
    out.flush();
    std::system("cls");
}

} // namespace squawkorama::platform
