// The command line: which arguments ask for help or the version instead of
// the run, and what is written then.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "golden.hpp"
#include "options.hpp"

namespace {

using squawkorama::platform::CommandLine;

const CommandLine posix{{}, "man 6 squawkorama"};
const CommandLine windows{"/?", "README.md, beside squawkorama.exe"};

enum class Answer { run, help, version };

struct Given {
    const char* name;
    std::vector<std::string_view> arguments;
    CommandLine conventions;
    Answer answer;
};

void PrintTo(const Given& given, std::ostream* os)
{
    *os << given.name;
}

struct Written {
    bool answered;
    std::string text;
};

Written answer(const std::vector<std::string_view>& arguments, const CommandLine& conventions)
{
    std::ostringstream out;
    const bool answered = squawkorama::answer_command_line(arguments, conventions, out);
    return {answered, out.str()};
}

// The answers as written by hand: the Windows conventions add "/?" and name
// another manual.
std::string expected_help(const CommandLine& conventions)
{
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
    switch (given.answer) {
    case Answer::run:
        EXPECT_FALSE(written.answered);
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
};

INSTANTIATE_TEST_SUITE_P(CommandLines, Arguments, testing::ValuesIn(command_lines),
                         [](const testing::TestParamInfo<Given>& given) {
                             return given.param.name;
                         });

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
            EXPECT_LE(line.size(), 80U) << line;
        }
        EXPECT_EQ(lines.back(), "Manual: " + std::string(conventions.manual));
    }
}

TEST(Help, ListsThePlatformsOwnSpelling)
{
    EXPECT_NE(answer({"--help"}, windows).text.find("-h, --help, /?"), std::string::npos);
    EXPECT_EQ(answer({"--help"}, posix).text.find("/?"), std::string::npos);
}

TEST(Version, NamesTheProgramAndItsLicence)
{
    const std::vector<std::string> lines = lines_of(answer({"--version"}, posix).text);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].rfind("squawkorama ", 0), 0U) << lines[0];
    EXPECT_NE(lines[1].find("ISC licence"), std::string::npos);
}

} // namespace
