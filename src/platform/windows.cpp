#include "platform.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string_view>

#include <windows.h>

#include "windows_console_text.hpp"

namespace squawkorama::platform {
namespace {

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// Standard input typed at a console, read in the console's own UTF-16 and
// handed on as UTF-8: read as bytes, it would come through the console's code
// page, which has room for few of the world's characters.
class ConsoleInput final : public std::streambuf {
  public:
    explicit ConsoleInput(HANDLE console) : console_(console) {}

  protected:
    int_type underflow() override
    {
        if (gptr() == egptr() && !fill()) {
            return traits_type::eof();
        }
        return traits_type::to_int_type(*gptr());
    }

  private:
    static constexpr std::size_t units_per_read = 1024;
    // The last bytes already read stay in front of the next ones, enough to
    // put back the start of a character that the phrase cannot hold.
    static constexpr std::size_t putback_size = 3;

    // Reads what the user has typed; false at the end of the input.
    bool fill()
    {
        if (ended_) {
            return false;
        }
        const std::ptrdiff_t kept = std::min<std::ptrdiff_t>(gptr() - eback(), putback_size);
        char* const start = buffer_.data() + putback_size;
        std::copy(gptr() - kept, gptr(), start - kept);
        char* end = start;
        // A read can give nothing yet: a lone CR, or the first half of a
        // surrogate pair.
        std::array<wchar_t, units_per_read> units{};
        do {
            const DWORD count = read(units);
            ended_ = !reads_.take({units.data(), count}, [&end](char byte) { *end++ = byte; });
        } while (end == start && !ended_);
        setg(start - kept, start, end);
        return end != start;
    }

    // The code units of a line, or of the next piece of one; 0 when the
    // console has no more to give or cannot be read.
    DWORD read(std::array<wchar_t, units_per_read>& units)
    {
        CONSOLE_READCONSOLE_CONTROL control{};
        control.nLength = sizeof control;
        control.dwCtrlWakeupMask = 1UL << static_cast<unsigned>(ConsoleReads::ctrl_z);
        for (;;) {
            DWORD count = 0;
            SetLastError(ERROR_SUCCESS);
            const BOOL read = ReadConsoleW(console_, units.data(), static_cast<DWORD>(units.size()),
                                           &count, &control);
            // Ctrl-C cuts the read short while the console's handler ends
            // the program: that is no end of the input.
            if (count == 0 && GetLastError() == ERROR_OPERATION_ABORTED) {
                continue;
            }
            return read != 0 ? count : 0;
        }
    }

    HANDLE console_;
    ConsoleReads reads_;
    bool ended_ = false;
    // A code unit gives at most 3 bytes, or 6 after a first half of a
    // surrogate pair that has no second.
    std::array<char, putback_size + 3 * units_per_read + 3> buffer_{};
};

// Standard output shown on a console: the program's UTF-8 written in the
// console's own UTF-16, for the same reason. It takes std::cout's writes
// until it is destroyed with the program's own objects at exit, then hands
// them back to the first buffer: the runtime flushes std::cout after that.
class ConsoleOutput final : public std::streambuf {
  public:
    explicit ConsoleOutput(HANDLE console) : console_(console), previous_(std::cout.rdbuf(this))
    {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    ~ConsoleOutput() override
    {
        write({pbase(), static_cast<std::size_t>(pptr() - pbase())}, true);
        std::cout.rdbuf(previous_);
    }

  protected:
    int_type overflow(int_type ch) override
    {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    int sync() override
    {
        const bool written = write({pbase(), static_cast<std::size_t>(pptr() - pbase())}, false);
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return written ? 0 : -1;
    }

  private:
    static constexpr std::size_t buffer_size = 1024;

    // Writes `bytes`, all but the start of a character they end inside,
    // which waits for the next write unless the output is `ending`.
    bool write(std::string_view bytes, bool ending)
    {
        // A code unit for each byte, one for a character held from the write
        // before and one for `ending`; twice that for the CR of each LF.
        std::array<wchar_t, 2 * (buffer_size + 2)> units{};
        DWORD count = 0;
        // Standard output is in text mode: a line ends with CR LF.
        const auto emit = [&units, &count](char16_t unit) {
            if (unit == u'\n') {
                units[count++] = L'\r';
            }
            units[count++] = static_cast<wchar_t>(unit);
        };
        encoder_.put(bytes, emit);
        if (ending) {
            encoder_.finish(emit);
        }
        DWORD written = 0;
        return count == 0 || WriteConsoleW(console_, units.data(), count, &written, nullptr) != 0;
    }

    HANDLE console_;
    std::streambuf* previous_;
    Utf8ToUtf16 encoder_;
    std::array<char, buffer_size> buffer_{};
};

} // namespace

// The manual pages stay with the sources; the README comes with the program.
const CommandLine command_line{"/?", "README.md, beside squawkorama.exe"};

void prepare_standard_streams()
{
    // A write to a pipe whose reader has gone fails here without a signal.

    // A console is read and written in UTF-16; pipes and files keep their
    // bytes. The console's code pages are left as the user has them.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(input)) {
        // Nothing reads std::cin at exit: it may keep this buffer to the end.
        static ConsoleInput console_input(input);
        std::cin.rdbuf(&console_input);
    }
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (is_console(output)) {
        static ConsoleOutput console_output(output); // std::cout's until exit
    }
}

bool input_is_console()
{
    return is_console(GetStdHandle(STD_INPUT_HANDLE));
}

void pause(std::chrono::milliseconds duration)
{
    Sleep(static_cast<DWORD>(duration.count()));
}

// What the command interpreter's "cls" does, without starting one: every cell
// of the screen buffer blank in the current colours, the cursor top-left.
void clear(ByteOutput& out)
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
