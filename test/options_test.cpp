// The command line: which arguments ask for help or the version instead of
// the run, and what is written then; and how the run is asked to name its
// picture instead of drawing it.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "golden.hpp"
#include "options.hpp"
#include "stream_bytes.hpp"

namespace {

using squawkorama::platform::CommandLine;

// Passes argument lists to answer_command_line and picture_asked_for and compares the results with
// the golden texts or an expected Picture. The conventions of both platforms are plain values
// handed in with the arguments, so each set is tested wherever the tests run. answer() is the
// shared path: it catches the written text in a string stream and returns it beside the flag. Two
// tables give one named test per row, and the Help and Version tests then check properties of the
// text, such as its width and its last line.
const CommandLine posix{{}, "man 6 squawkorama"};
// The first value is the platform's own help option, the second the text that follows "Manual: "
// in the help. The empty first value in posix means that there is no such option.
const CommandLine windows{"/?", "README.md, beside squawkorama.exe"};

enum class Answer { run, help, version };

struct Given {
    const char* name;
    std::vector<std::string_view> arguments;
    CommandLine conventions;
    Answer answer;
};

// GoogleTest finds this overload through the parameter's type and prints the name instead of the
// object's bytes.
void PrintTo(const Given& given, std::ostream* os)
{
    *os << given.name;
}

// The flag and the text are checked apart, as a call could write something and still report that
// it gave no answer.
struct Written {
    bool answered;
    std::string text;
};

Written answer(const std::vector<std::string_view>& arguments, const CommandLine& conventions)
{
    std::ostringstream out;
    squawkorama::StreamOutput output_bytes(out);
    const bool answered = squawkorama::answer_command_line(arguments, conventions, output_bytes);
    return {answered, out.str()};
}

// The answers as written by hand: the Windows conventions add "/?" and name
// another manual.
std::string expected_help(const CommandLine& conventions)
{
    // golden_text stops before the line break that precedes the next marker, so a text that itself
    // ends in a line break has a blank line after it in texts.txt.
    return golden_text(conventions.help_option.empty() ? "help" : "windows-help");
}

std::string expected_version()
{
    return filled_in(golden_text("version"), "{version}", SQUAWKORAMA_VERSION);
}

class Arguments : public testing::TestWithParam<Given> {};

TEST_P(Arguments, AskForTheRunOrAnAnswer)
{
    const Given& given = GetParam();
    const Written written = answer(given.arguments, given.conventions);
    // Without a default, a compiler can warn when a new Answer has no case here.
    switch (given.answer) {
    case Answer::run:
        EXPECT_FALSE(written.answered);
        // The run must start with nothing written before it.
        EXPECT_EQ(written.text, "");
        break;
    case Answer::help:
        EXPECT_TRUE(written.answered);
        EXPECT_EQ(written.text, expected_help(given.conventions));
        break;
    case Answer::version:
        EXPECT_TRUE(written.answered);
        EXPECT_EQ(written.text, expected_version());
        break;
    }
}

// Options match whole and by case, so "-H" and "--help=all" leave the run to go ahead. The first
// help or version option from the left decides, and --no-picture is passed over in that search.
const Given command_lines[] = {
    {"Nothing", {}, posix, Answer::run},
    {"Help", {"--help"}, posix, Answer::help},
    {"ShortHelp", {"-h"}, posix, Answer::help},
    {"Version", {"--version"}, posix, Answer::version},
    {"WindowsHelp", {"/?"}, windows, Answer::help},
    {"ShortHelpOnWindows", {"-h"}, windows, Answer::help},
    {"WindowsHelpElsewhere", {"/?"}, posix, Answer::run},
    {"OtherArguments", {"-x", "what", "--", ""}, posix, Answer::run},
    {"NearMisses",
     {"--hel", "-H", "--HELP", "--help=all", "-help", "-version", "-v"},
     posix,
     Answer::run},
    {"AnOptionAfterOthers", {"-x", "--version"}, posix, Answer::version},
    {"TheFirstOptionDecides", {"--version", "--help"}, posix, Answer::version},
    {"NoPictureIsForTheRun", {"--no-picture"}, posix, Answer::run},
    {"HelpWithNoPicture", {"--no-picture", "--help"}, posix, Answer::help},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, Arguments, testing::ValuesIn(command_lines),
                         [](const testing::TestParamInfo<Given>& given) {
                             // Becomes the last part of the test's name, so each name must be
                             // unique and hold letters, digits and underscores only.
                             return given.param.name;
                         });

// A final line break adds no line: "a\nb\n" gives two lines, and "a\n\n" gives "a" and an empty
// one.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Help, FitsOneScreenAndSaysWhereTheManualIs)
{
    for (const CommandLine& conventions : {posix, windows}) {
        const std::string help = answer({"--help"}, conventions).text;
        const std::vector<std::string> lines = lines_of(help);
        EXPECT_LE(lines.size(), 23U) << "a 24-row screen, with the prompt after it";
        for (const std::string& line : lines) {
            // size() counts bytes, which are columns as long as the help is ASCII.
            EXPECT_LE(line.size(), 80U) << line;
        }
        EXPECT_EQ(lines.back(), "Manual: " + std::string(conventions.manual));
    }
}

TEST(Help, ListsThePlatformsOwnSpelling)
{
    EXPECT_NE(answer({"--help"}, windows).text.find("-h, --help, /?"), std::string::npos);
    // The search covers the whole text, so no sentence of the posix help may contain "/?" either.
    EXPECT_EQ(answer({"--help"}, posix).text.find("/?"), std::string::npos);
}

TEST(Help, NamesBothWaysToAskForThePictureInWords)
{
    const std::string help = answer({"--help"}, posix).text;
    EXPECT_NE(help.find("--no-picture"), std::string::npos);
    EXPECT_NE(help.find("SQUAWKORAMA_NO_PICTURE"), std::string::npos);
}

TEST(Version, NamesTheProgramAndItsLicence)
{
    const std::vector<std::string> lines = lines_of(answer({"--version"}, posix).text);
    // An assertion that stops the test, as the indexes below need these lines.
    ASSERT_EQ(lines.size(), 3U);
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the prefix.
    EXPECT_EQ(lines[0].rfind("squawkorama ", 0), 0U) << lines[0];
    EXPECT_NE(lines[1].find("ISC licence"), std::string::npos);
}

using squawkorama::Picture;

struct PictureRequest {
    const char* name;
    std::vector<std::string_view> arguments;
    const char* no_picture_variable; // null: not set
    Picture picture;
};

void PrintTo(const PictureRequest& request, std::ostream* os)
{
    *os << request.name;
}

class PictureAskedFor : public testing::TestWithParam<PictureRequest> {};

TEST_P(PictureAskedFor, ByTheOptionOrTheVariable)
{
    const PictureRequest& request = GetParam();
    // The variable's value is passed in, so the test neither reads nor changes the environment.
    EXPECT_EQ(squawkorama::picture_asked_for(request.arguments, request.no_picture_variable),
              request.picture);
}

// A variable set to anything but the empty string asks for words, even "0". An empty one counts as
// not set and does not cancel the option.
const PictureRequest picture_requests[] = {
    {"Nothing", {}, nullptr, Picture::drawn},
    {"OtherArguments", {"-x", "what", "--"}, nullptr, Picture::drawn},
    {"TheOption", {"--no-picture"}, nullptr, Picture::in_words},
    {"TheOptionAmongOthers", {"-x", "--no-picture", "what"}, nullptr, Picture::in_words},
    {"NearMisses",
     {"--no-pictures", "--nopicture", "--no-picture=1", "-no-picture", "--NO-PICTURE", "--picture"},
     nullptr,
     Picture::drawn},
    {"TheVariable", {}, "1", Picture::in_words},
    {"TheVariableWithAnyValue", {}, "0", Picture::in_words},
    {"TheVariableEmpty", {}, "", Picture::drawn},
    {"TheVariableEmptyAndTheOption", {"--no-picture"}, "", Picture::in_words},
    {"Both", {"--no-picture"}, "yes", Picture::in_words},
};

INSTANTIATE_TEST_SUITE_P(Requests, PictureAskedFor, testing::ValuesIn(picture_requests),
                         [](const testing::TestParamInfo<PictureRequest>& request) {
                             return request.param.name;
                         });

} // namespace
