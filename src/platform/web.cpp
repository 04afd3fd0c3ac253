#include "platform.hpp"

#include <array>
#include <iostream>
#include <ostream>
#include <streambuf>

#include <emscripten.h>

#include "terminal.hpp"

// The page (web/page/program.js) hands these two to the module: its terminal shows
// what the program writes, and its line editor supplies what the user types.

// Shows `size` bytes at `bytes` on the page's terminal, unchanged.
EM_JS(void, show_on_terminal, (const char* bytes, int size),
      { Module.showOutput(HEAPU8.slice(bytes, bytes + size)); });

// Waits, without blocking the page, until the user has ended a line, then
// stores up to `capacity` bytes of it at `buffer` and returns their count.
// The rest of a longer line comes with the next call. 0 ends the input.
EM_ASYNC_JS(int, wait_for_typed_input, (char* buffer, int capacity), {
    const bytes = await Module.readInput(capacity);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

namespace squawkorama::platform {
namespace {

// Passes every write straight on, so that nothing is held back at the end of
// the run, which here never reaches the runtime's exit.
class TerminalOutput : public std::streambuf {
  protected:
    int_type overflow(int_type ch) override
    {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            const char byte = traits_type::to_char_type(ch);
            show_on_terminal(&byte, 1);
        }
        return traits_type::not_eof(ch);
    }

    std::streamsize xsputn(const char* bytes, std::streamsize size) override
    {
        show_on_terminal(bytes, static_cast<int>(size));
        return size;
    }
};

class TypedInput : public std::streambuf {
  protected:
    int_type underflow() override
    {
        if (gptr() == egptr()) {
            const int count =
                wait_for_typed_input(buffer_.data(), static_cast<int>(buffer_.size()));
            if (count <= 0) {
                return traits_type::eof();
            }
            setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        }
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::array<char, 4096> buffer_{};
};

} // namespace

// The page starts the program without arguments.
const CommandLine command_line{};

void prepare_standard_streams()
{
    // Emscripten's own standard input asks with a dialog box, and its
    // standard output shows only whole lines, and those on the developer
    // console. std::cin stays tied to std::cout.
    static TerminalOutput output;
    static TypedInput input;
    std::cout.rdbuf(&output);
    std::cin.rdbuf(&input);
}

bool input_is_console()
{
    return true; // typed at the page's terminal
}

void pause(std::chrono::milliseconds duration)
{
    // Unwinds to the browser's event loop and comes back when the time is up.
    emscripten_sleep(static_cast<unsigned>(duration.count()));
}

void clear(std::ostream& out)
{
    out << clear_screen << std::flush;
}

} // namespace squawkorama::platform
