#include "parrot.hpp"

#include <array>
#include <istream>
#include <limits>
#include <ostream>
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

// Long enough for 255 bytes of the phrase and the terminating zero.
constexpr std::streamsize phrase_capacity = 256;

constexpr std::chrono::milliseconds opening_pause{1200};

void write(std::ostream& out, std::string_view text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The 255th byte may fall inside a character: the phrase then ends before
// that character, which goes back to the input with the rest of the line,
// so the parrot says only whole characters. Bytes that are not UTF-8 are
// kept as they are.
void leave_out_cut_character(std::istream& in, std::array<char, phrase_capacity>& phrase)
{
    using traits = std::istream::traits_type;
    in.clear();
    const auto next = in.peek(); // the byte that did not fit
    std::size_t stored = phrase.size() - 1;
    if (!traits::eq_int_type(next, traits::eof())) {
        const std::string_view kept(phrase.data(), stored);
        for (auto cut = utf8::bytes_of_cut_character(kept, traits::to_char_type(next)); cut > 0;
             --cut) {
            in.putback(phrase[--stored]);
        }
    }
    phrase[stored] = '\0';
    in.setstate(std::ios::failbit);
}

void drop_rest_of_line(std::istream& in)
{
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

} // namespace

void run(std::istream& in, std::ostream& out, const Machine& machine, Picture picture)
{
    write(out, picture == Picture::drawn ? opening_screen : picture_in_words);
    out.flush(); // the whole picture stays up through the pause, even on a pipe
    machine.pause(opening_pause);
    machine.clear(out);

    write(out, title_screen);
    out.flush(); // the prompt is up before the read waits for the user
    std::array<char, phrase_capacity> phrase{};
    // Stores at most 255 bytes; a longer line, or input that ends,
    // leaves `in` failed, so the acknowledgement below returns at once.
    in.getline(phrase.data(), phrase_capacity);
    const bool line_cut_short = in.fail() && !in.eof();
    if (line_cut_short) {
        leave_out_cut_character(in, phrase);
    }

    // The phrase ends at its first zero, even if the line went on after one.
    const std::string_view said(phrase.data());
    write(out, "\n\n");
    for (const std::string_view ending : {"\n"sv, "\n"sv, squawk}) {
        write(out, echo_lead);
        write(out, said);
        write(out, ending);
    }

    // Only a good stream waits for Enter: after a line cut short, or input
    // that ended, the run ends at once, and the line would not be true.
    if (picture == Picture::in_words && in.good()) {
        write(out, enter_ends_the_run);
    }
    out.flush(); // the squawk is heard before the wait for Enter
    const auto acknowledgement = in.get();

    // Left on a console, the rest of the line would be run by the shell. A
    // pipe or a file keeps it for whoever reads after the parrot.
    const bool line_left_open =
        line_cut_short ||
        (in.good() && acknowledgement != std::istream::traits_type::to_int_type('\n'));
    if (machine.input_is_console && line_left_open) {
        drop_rest_of_line(in);
    }
}

} // namespace squawkorama
