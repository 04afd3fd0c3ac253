#include "parrot.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "utf8.hpp"

namespace squawkorama {
namespace {

using namespace std::string_view_literals;

// clang-format off
constexpr std::string_view opening_screen =
    "\n\n                       ss      MADE BY: KELDERWICK\n"
    "                      ssss\n"
    "                     ssssss\n"
    "                    ssssssss\n"
    "                   sssssssss\n"
    "                  ssssssssss\n"
    "                 sssssss sss\n"
    "                sssssss   ss   q\n"
    "               sssssss     s qqqq\n"
    "               ssssss      qqqqqqq\n"
    "               sssss        qqqqqqq\n"
    "               ssss          qqqqqqq\n"
    "               sss            qqqqqqq\n"
    "           p   ss              qqqqqqq\n"
    "          pppp s                qqqqqqq\n"
    "         pppppp                  qqqqqqq\n"
    "        ppppppp                   qqqqqqq\n"
    "       pppppppppppppppppppppppqqqqqqqqqqqq\n"
    "      ppppppppppppppppppppppp qqqqqqqqqqqqq\n"
    "     ppppppppppppppppppppppp  qqqqqqqqqqqqqq\n"
    "    ppppppppppppppppppppppp   qqqqqqqqqqqqqqq\n";

// The picture's name, as the web page gives it to screen readers.
constexpr std::string_view picture_in_words = "A parrot drawn in letters, MADE BY: KELDERWICK\n";

constexpr std::string_view title_screen =
    "\n    SQUAWKORAMA   \n\n"
    "   WHAT DO YOU WANT TO  \n"
    "  LEARN THE PARROT TO SAY: ";
// clang-format on

constexpr std::string_view echo_lead = "   THE PARROT SAYS: ";
constexpr std::string_view squawk = " BWAAAAAAAAAAK";
constexpr std::string_view enter_ends_the_run = "\n   PRESS ENTER TO END.";

// 255 bytes of the phrase at most, and the terminating zero.
constexpr std::size_t phrase_capacity = 256;

constexpr std::chrono::milliseconds opening_pause{1200};

// How one line's read ended.
enum class LineEnd {
    newline,   // read whole, its newline taken
    input_end, // the input ended first
    cut_short, // 255 bytes stored and the line goes on
};

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): the phrase, below
struct Line {
    // Ends at its first zero, which read_line always stores; nothing past it
    // is read, so it is not zeroed first: on arm64 that is a call to memset,
    // the one unfortified libc call the packages' hardening check would find.
    std::array<char, phrase_capacity> phrase;
    LineEnd end = LineEnd::input_end;
};

// Stores at most 255 bytes of a line. The 255th byte may fall inside a
// character: the phrase then ends before that character, which goes back to
// the input with the rest of the line, so the parrot says only whole
// characters. Bytes that are not UTF-8 are kept as they are.
Line read_line(ByteInput& in)
{
    Line line;
    std::size_t stored = 0;
    for (;;) {
        const int byte = in.get();
        if (byte == ByteInput::end) {
            line.end = LineEnd::input_end;
            break;
        }
        const auto character = static_cast<char>(byte);
        if (character == '\n') {
            line.end = LineEnd::newline;
            break;
        }
        if (stored == phrase_capacity - 1) {
            // The byte that did not fit, and any character it ends, go back.
            in.put_back(character);
            const std::string_view kept(line.phrase.data(), stored);
            for (auto cut = utf8::bytes_of_cut_character(kept, character); cut > 0; --cut) {
                in.put_back(line.phrase[--stored]);
            }
            line.end = LineEnd::cut_short;
            break;
        }
        line.phrase[stored++] = character;
    }
    line.phrase[stored] = '\0';
    return line;
}

void drop_rest_of_line(ByteInput& in)
{
    int byte = in.get();
    while (byte != ByteInput::end && byte != '\n') {
        byte = in.get();
    }
}

} // namespace

void run(ByteInput& in, ByteOutput& out, const Machine& machine, Picture picture)
{
    out.write(picture == Picture::drawn ? opening_screen : picture_in_words);
    out.flush(); // the whole picture stays up through the pause, even on a pipe
    machine.pause(opening_pause);
    machine.clear(out);

    out.write(title_screen);
    out.flush(); // the prompt is up before the read waits for the user
    const Line line = read_line(in);

    // The phrase ends at its first zero, even if the line went on after one.
    const std::string_view said(line.phrase.data());
    out.write("\n\n");
    for (const std::string_view ending : {"\n"sv, "\n"sv, squawk}) {
        out.write(echo_lead);
        out.write(said);
        out.write(ending);
    }

    // Only a line read whole waits for Enter: after a line cut short, or input
    // that ended, the run ends at once, and the line would not be true.
    if (picture == Picture::in_words && line.end == LineEnd::newline) {
        out.write(enter_ends_the_run);
    }
    out.flush(); // the squawk is heard before the wait for Enter

    // One more byte, the Enter that ends the run, unless the line was cut
    // short or the input has ended.
    bool line_left_open = line.end == LineEnd::cut_short;
    if (line.end == LineEnd::newline) {
        const int acknowledgement = in.get();
        line_left_open = acknowledgement != ByteInput::end && acknowledgement != '\n';
    }
    // Left on a console, the rest of the line would be run by the shell. A
    // pipe or a file keeps it for whoever reads after the parrot.
    if (machine.input_is_console && line_left_open) {
        drop_rest_of_line(in);
    }
}

} // namespace squawkorama
