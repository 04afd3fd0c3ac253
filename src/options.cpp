/*
 * Works out from the arguments what the program was started for. One scan sorts them into help,
 * version or a plain run; the first two are answered with a text on the given stream, while a
 * plain run writes nothing and is left to the caller. How the picture is shown is settled by a
 * separate scan, which an environment variable can override towards words but not towards the
 * drawing.
 */
#include "options.hpp"

#include <algorithm>
#include <ostream>
#include <string>

namespace squawkorama {
namespace {

enum class Request { run, help, version };

// Stops at the first match, so `--version --help` gives the version.
Request requested(const std::vector<std::string_view>& arguments, std::string_view help_option)
{
    for (const std::string_view argument : arguments) {
        // An empty help_option means the platform has no spelling of its own; without the check,
        // an empty argument would equal it and bring up the help.
        if (argument == "--help" || argument == "-h" ||
            (!help_option.empty() && argument == help_option)) {
            return Request::help;
        }
        if (argument == "--version") {
            return Request::version;
        }
    }
    return Request::run;
}

// One screen: it fits 80 columns and 24 rows with the shell's prompt.
void write_help(std::ostream& out, const platform::CommandLine& conventions)
{
    std::string help_spellings = "-h, --help";
    if (!conventions.help_option.empty()) {
        help_spellings.append(", ").append(conventions.help_option);
    }
    // With "/?" added the spellings take 14 characters, without it 10; padded to 18 after two
    // spaces, they put the description at the same column as those below. A list longer than 18
    // would be cut.
    help_spellings.resize(18, ' '); // the descriptions in one column
    out << "Usage: squawkorama [--no-picture | --help | --version]\n"
           "\n"
           "A parrot for the terminal: it shows its picture, asks what it should learn\n"
           "to say, reads one line and says it back three times with a squawk, then\n"
           "waits for Enter.\n"
           "\n"
           "Teach it through a pipe; it ends where the input ends:\n"
           "  echo POLLY WANTS A CRACKER | squawkorama\n"
           "\n"
        << "  " << help_spellings << "show this help and exit\n"
        << "      --version     show the version and licence and exit\n"
           "      --no-picture  for a screen reader: the picture's name in one line, not\n"
           "                    its letters, and a line saying that Enter ends the run;\n"
           "                    also when SQUAWKORAMA_NO_PICTURE is set and not empty\n"
           "Any other argument is ignored.\n"
           "\n"
           "Exit status: always 0.\n"
           "Manual: "
        << conventions.manual << "\n";
}

void write_version(std::ostream& out)
{
    // The version macro must be a string literal, as it is joined to its neighbours at compile
    // time.
    out << "squawkorama " SQUAWKORAMA_VERSION "\n"
           "Copyright 2026 The Squawkorama developers. ISC licence: free to use, copy,\n"
           "modify and distribute, with no warranty.\n";
}

} // namespace

bool answer_command_line(const std::vector<std::string_view>& arguments,
                         const platform::CommandLine& conventions, std::ostream& out)
{
    switch (requested(arguments, conventions.help_option)) {
    case Request::help:
        write_help(out, conventions);
        return true;
    case Request::version:
        write_version(out);
        return true;
    case Request::run:
        break;
    }
    return false;
}

Picture picture_asked_for(const std::vector<std::string_view>& arguments,
                          const char* no_picture_variable)
{
    const bool asked_by_argument =
        std::find(arguments.begin(), arguments.end(), "--no-picture") != arguments.end();
    // Null is ruled out before the first character is read. The value itself does not matter: "0"
    // asks for words too.
    const bool asked_by_variable = no_picture_variable != nullptr && *no_picture_variable != '\0';
    return asked_by_argument || asked_by_variable ? Picture::in_words : Picture::drawn;
}

} // namespace squawkorama
