#include "platform.hpp"

#include <array>
#include <cstddef>

#include "terminal.hpp"

// What the page (web/page/program.js) gives the program: its terminal shows
// what the program writes, its line editor supplies what the user types, and
// it keeps the time of a pause. A read and a pause hand the thread back to the
// browser until they are over.
#define FROM_THE_PAGE(name) __attribute__((import_module("page"), import_name(#name)))
extern "C" {

// Shows `size` bytes at `bytes` on the page's terminal, unchanged.
FROM_THE_PAGE(show_output) void show_output(const char* bytes, int size);

// Waits until the user has ended a line, then stores up to `capacity` bytes
// of it at `buffer` and returns their count. The rest of a longer line comes
// with the next call. 0 ends the input.
FROM_THE_PAGE(read_input) int read_input(char* buffer, int capacity);

// Returns once `milliseconds` have passed.
FROM_THE_PAGE(pause_for) void pause_for(unsigned milliseconds);
}

namespace squawkorama::platform {
namespace {

// Passes every write straight on, so that nothing is held back at the end of
// the run, which here never reaches the runtime's exit.
class TerminalOutput : public ByteOutput {
  public:
    void write(std::string_view bytes) override
    {
        show_output(bytes.data(), static_cast<int>(bytes.size()));
    }

    void flush() override {}
};

class TypedInput : public ByteInput {
  public:
    int get() override
    {
        if (given_back_ > 0) {
            return static_cast<unsigned char>(returned_[--given_back_]);
        }
        if (next_ == count_ && !ended_) {
            count_ = read_input(buffer_.data(), static_cast<int>(buffer_.size()));
            next_ = 0;
            ended_ = count_ <= 0;
        }
        if (ended_) {
            return end;
        }
        return static_cast<unsigned char>(buffer_[static_cast<std::size_t>(next_++)]);
    }

    void put_back(char byte) override
    {
        returned_[given_back_++] = byte;
    }

  private:
    std::array<char, 4096> buffer_{};
    int next_ = 0;
    int count_ = 0;
    bool ended_ = false;
    std::array<char, 4> returned_{}; // the bytes given back, the last first out
    std::size_t given_back_ = 0;
};

} // namespace

// The page starts the program without arguments.
const CommandLine command_line{};

void prepare_standard_streams()
{
    // Emscripten's own standard input asks with a dialog box, and its
    // standard output shows only whole lines, and those on the developer
    // console: the run reads and writes through the page instead.
}

ByteInput& standard_input()
{
    static TypedInput input;
    return input;
}

ByteOutput& standard_output()
{
    static TerminalOutput output;
    return output;
}

const char* environment_variable(const char* /*name*/)
{
    return nullptr; // the page has no environment
}

bool input_is_console()
{
    return true; // typed at the page's terminal
}

void pause(std::chrono::milliseconds duration)
{
    pause_for(static_cast<unsigned>(duration.count()));
}

void clear(ByteOutput& out)
{
    out.write(clear_screen);
}

} // namespace squawkorama::platform
