// The run sequence in-process: real texts and the real bounded read, with a
// pause that does not wait and a clear that leaves a mark in the output.

#include <chrono>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "in_process.hpp"
#include "parrot.hpp"
#include "stream_bytes.hpp"

namespace {

using namespace std::string_literals;

// Feeds whole inputs to squawkorama::run and compares all that it writes, and what it leaves
// unread, with texts built from the golden file. The tables go through run_with() or a direct call
// with string streams, which show the final result. Tests of timing use HeldUntilFlushed as the
// screen, since it reveals text only after a flush, and TypedLineByLine as the keyboard, which
// records that screen whenever a read needs a new line. The constants here are set up in file
// order before the tests run, and the tables further down are built from them.
const std::string clear_mark = "<clear>";

// golden_text throws if a part is missing; here that happens before main, so it ends the test
// program before a test has run.
const std::string opening_screen = golden_text("picture");
const std::string title_screen = golden_text("prompt");
const std::string picture_in_words = golden_text("picture-in-words");
// Follows the squawk only when the picture is in words and the run goes on to wait for Enter.
const std::string enter_ends_the_run = golden_text("enter-ends-the-run");

using squawkorama::Picture;

// The mark is written to the same output as the texts, so its place among them shows when the
// clear was called. No Picture is passed on, which leaves run with its default, the drawn one.
Outcome run_with(const std::string& input, Input source)
{
    return run_in_process(input, source,
                          [](squawkorama::ByteOutput& shown) { shown.write(clear_mark); });
}

// Keeps what is written until the stream is flushed, as a buffer in front of a
// pipe does, so a test sees only what a reader of the pipe would.
class HeldUntilFlushed : public std::stringbuf {
  public:
    std::string shown;

  protected:
    // Flushing the stream ends up here. The text is emptied once it is copied, or the next flush
    // would add it to `shown` a second time. Returning -1 instead of 0 would mark the stream as
    // bad, and later writes would fail.
    int sync() override
    {
        shown += str();
        str({});
        return 0;
    }
};

struct Lesson {
    const char* name;
    // A std::string and not a C string, as some inputs have a zero byte in the middle.
    std::string input;
    std::string said;
    // Compared only for a pipe: at a console, dropping the rest of the line reads further, so the
    // stream's last count may no longer be that of the final read.
    bool acknowledged;
    std::string unread_from_pipe;
    std::string unread_at_console;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Lesson& lesson, std::ostream* os)
{
    *os << lesson.name;
}

class RunSequence : public testing::TestWithParam<Lesson> {};

TEST_P(RunSequence, FromAPipeSaysWhatWasStoredAndLeavesTheRestForTheNextReader)
{
    const Lesson& lesson = GetParam();
    const Outcome outcome = run_with(lesson.input, Input::pipe);

    // One comparison of the whole output checks the order of the parts and also that nothing
    // stands between or after them.
    EXPECT_EQ(outcome.output, opening_screen + clear_mark + title_screen + echo_of(lesson.said));
    EXPECT_EQ(outcome.acknowledged, lesson.acknowledged);
    EXPECT_EQ(outcome.unread, lesson.unread_from_pipe);
}

TEST_P(RunSequence, AtAConsoleSaysTheSameAndDropsTheRestOfTheLineItWasReading)
{
    const Lesson& lesson = GetParam();
    const Outcome outcome = run_with(lesson.input, Input::console);

    EXPECT_EQ(outcome.output, opening_screen + clear_mark + title_screen + echo_of(lesson.said));
    EXPECT_EQ(outcome.unread, lesson.unread_at_console);
}

// The longest line that is kept whole: one byte more, as in a255 + "b", and the run ends without
// the second read.
const std::string a255(255, 'a');
// Another letter than in a255, so that a failure shows which side of the cut a byte came from.
const std::string b1000(1000, 'b');
// UTF-8 of 2 and 4 bytes: e acute, and a parrot from outside the Basic
// Multilingual Plane.
const std::string e_acute = "\xc3\xa9";
// Its four bytes are placed across the limit by the letters before it: after 254 of them only its
// first byte would fit into the 255, after 252 its first three.
const std::string parrot = "\xf0\x9f\xa6\x9c";

// The string constructor repeats a single char only, and e_acute has two.
std::string repeated(const std::string& text, int times)
{
    std::string line;
    for (int i = 0; i < times; ++i) {
        line += text;
    }
    return line;
}

// In a255 + "b\n\nnext" the "b" does not fit: a pipe keeps it for the next reader, while a console
// drops "b\n" and leaves "\nnext". After "POLLY\n" the acknowledgement takes one "b" of the
// thousand, hence b1000.substr(1). Two hundred e_acute are 400 bytes: 127 of them fill 254, the
// next would be cut in half, so 73 stay unread. A zero byte ends what is said but still counts
// towards the limit. Bytes that do not start a valid character are cut at the limit like letters.
const Lesson lessons[] = {
    // name, input, what is said, whether the last read took a byte,
    // what stays unread from a pipe, what stays unread at a console
    {"AnOrdinaryPhrase", "POLLY\n\nnext", "POLLY", true, "next", "next"},
    {"AnEmptyLine", "\n\nnext", "", true, "next", "next"},
    {"Exactly255Characters", a255 + "\n\nnext", a255, true, "next", "next"},
    {"256CharactersKeepTheFirst255AndDoNotWait", a255 + "b\n\nnext", a255, false, "b\n\nnext",
     "\nnext"},
    {"AMuchLongerLineLeavesTheRestUnread", a255 + b1000 + "\nnext\n", a255, false,
     b1000 + "\nnext\n", "next\n"},
    {"ALongLineAtTheAcknowledgement", "POLLY\n" + b1000 + "\nnext\n", "POLLY", true,
     b1000.substr(1) + "\nnext\n", "next\n"},
    {"AnAcknowledgementLineWithoutItsNewline", "POLLY\nbb", "POLLY", true, "b", ""},
    {"AnOverlongLineWithoutItsNewline", a255 + "bb", a255, false, "bb", ""},
    {"InputEndingBeforeANewline", "HELLO", "HELLO", false, "", ""},
    {"InputEndingAtOnce", "", "", false, "", ""},
    {"OneLineAndThenTheEnd", "HELLO\n", "HELLO", false, "", ""},
    {"BlanksAtBothEndsAreKept", "  HELLO  \n\n", "  HELLO  ", true, "", ""},
    {"TabsReturnsAnd8BitBytesAreKept", "\tcaf\xc3\xa9\xff\r\n\n", "\tcaf\xc3\xa9\xff\r", true, "",
     ""},
    {"AZeroCutsTheEcho", "AB\0CD\n\nnext"s, "AB", true, "next", "next"},
    {"AZeroCountsTowardsThe255", "\0"s + std::string(254, 'a') + "b\n\n", "", false, "b\n\n", "\n"},
    // The 255th byte inside a character: the character is left out whole.
    {"ACharacterCutByThe255thByteIsLeftOut", a255.substr(1) + e_acute + "\n\nnext", a255.substr(1),
     false, e_acute + "\n\nnext", "\nnext"},
    {"A4ByteCharacterCutAfterItsFirstByte", a255.substr(1) + parrot + "\n\n", a255.substr(1), false,
     parrot + "\n\n", "\n"},
    {"A4ByteCharacterCutAfterItsThirdByte", a255.substr(3) + parrot + "b\n\n", a255.substr(3),
     false, parrot + "b\n\n", "\n"},
    {"ALineOf2ByteCharacters", repeated(e_acute, 200) + "\n", repeated(e_acute, 127), false,
     repeated(e_acute, 73) + "\n", ""},
    {"ACharacterEndingOnThe255thByteIsKept", a255.substr(2) + e_acute + "b\n\n",
     a255.substr(2) + e_acute, false, "b\n\n", "\n"},
    {"ACharacterEndingOnThe255thByteOfAWholeLine", a255.substr(2) + e_acute + "\n\nnext",
     a255.substr(2) + e_acute, true, "next", "next"},
    {"BytesThatAreNotUtf8AreKeptAtTheCut", a255.substr(1) + "\xe9\xe9\n\n", a255.substr(1) + "\xe9",
     false, "\xe9\n\n", "\n"},
    {"AnOverlongStartIsNotACharacterAndIsKept", a255.substr(1) + "\xe0\x80\n\n",
     a255.substr(1) + "\xe0", false, "\x80\n\n", "\n"},
};

INSTANTIATE_TEST_SUITE_P(Lessons, RunSequence, testing::ValuesIn(lessons),
                         [](const testing::TestParamInfo<Lesson>& lesson) {
                             // A name may start with a digit, as in "256Characters...", because it
                             // only follows the last slash of the full test name.
                             return lesson.param.name;
                         });

// What the opening is in each way of showing the picture.
const std::pair<Picture, const std::string&> openings[] = {
    {Picture::drawn, opening_screen},
    {Picture::in_words, picture_in_words},
};

// The pause callback is the probe: it runs in the middle of run() and notes what has been flushed
// and how far the input has been read at that moment. Text that was written but not yet flushed
// would be missing from shown_at_pause.
TEST(OpeningScreen, IsWholeAndFlushedWhenThePauseStartsAndNothingIsReadBeforeItEnds)
{
    for (const auto& [picture, opening] : openings) {
        // Adds the opening to a failure's message, which tells the two rounds of the loop apart.
        SCOPED_TRACE(opening);
        std::istringstream in("HELLO\n\n");
        HeldUntilFlushed console;
        std::ostream out(&console);
        std::string shown_at_pause;
        // Starts at a value other than the expected 0, as `paused` does with zero for 1200, so a
        // pause that never comes fails the test.
        std::streampos read_at_pause = -1;
        std::chrono::milliseconds paused{};
        squawkorama::StreamInput input_bytes(in);
        squawkorama::StreamOutput output_bytes(out);

        squawkorama::run(input_bytes, output_bytes,
                         {[&](std::chrono::milliseconds duration) {
                              paused = duration;
                              shown_at_pause = console.shown;
                              read_at_pause = in.tellg();
                          },
                          [](squawkorama::ByteOutput&) {}},
                         picture);

        EXPECT_EQ(shown_at_pause, opening);
        EXPECT_EQ(read_at_pause, std::streampos(0));
        EXPECT_EQ(paused, std::chrono::milliseconds(1200));
    }
}

// Gives its lines one at a time, as a user types them, and notes what the
// console shows each time a read has to wait for the next one.
class TypedLineByLine : public std::streambuf {
  public:
    // Each line needs at least one character, as underflow() returns its first. The console is
    // kept by reference and must outlive this buffer.
    TypedLineByLine(std::vector<std::string> lines, const HeldUntilFlushed& console)
        : lines_(std::move(lines)), console_(console)
    {
    }

    // Each entry is everything shown up to that wait, not just what is new since the one before.
    std::vector<std::string> shown_at_each_wait;

  protected:
    // The stream calls this when the current line is used up, which stands for waiting at the
    // keyboard. After the last line it reports the end without an entry, so only waits that get a
    // line are counted.
    int_type underflow() override
    {
        if (next_ == lines_.size()) {
            return traits_type::eof();
        }
        // Noted before the line is handed over: this is what a user would see while still typing.
        shown_at_each_wait.push_back(console_.shown);
        std::string& line = lines_[next_++];
        // The stream reads straight from the string in lines_, which is neither moved nor resized
        // after construction. The first character is returned but stays in the area, as
        // underflow() must not consume it.
        setg(line.data(), line.data(), line.data() + line.size());
        return traits_type::to_int_type(line.front());
    }

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    const HeldUntilFlushed& console_;
};

TEST(Reads, WaitOnlyOnceWhatTheyAnswerIsShown)
{
    const std::string clear_then_prompt = clear_mark + title_screen;
    const std::string said = echo_of("HELLO");
    // Lists for each of the two reads what is newly shown before it: first the opening, the clear
    // and the prompt, then the echo, with the line about Enter added for the picture in words.
    const std::pair<Picture, std::vector<std::string>> cases[] = {
        {Picture::drawn, {opening_screen + clear_then_prompt, said}},
        {Picture::in_words, {picture_in_words + clear_then_prompt, said + enter_ends_the_run}},
    };
    for (const auto& [picture, shown_per_read] : cases) {
        SCOPED_TRACE(shown_per_read.front());
        HeldUntilFlushed console;
        std::ostream out(&console);
        TypedLineByLine typed({"HELLO\n", "\n"}, console);
        std::istream in(&typed);
        squawkorama::StreamInput input_bytes(in);
        squawkorama::StreamOutput output_bytes(out);

        squawkorama::run(input_bytes, output_bytes,
                         {[](std::chrono::milliseconds) {},
                          [](squawkorama::ByteOutput& shown) { shown.write(clear_mark); }},
                         picture);

        // One wait for the phrase and one for Enter. The test stops here if there are fewer, as
        // both entries are indexed below.
        ASSERT_EQ(typed.shown_at_each_wait.size(), 2U);
        EXPECT_EQ(typed.shown_at_each_wait[0], shown_per_read[0]);
        // The record accumulates while the table holds only the new part, hence the sum.
        EXPECT_EQ(typed.shown_at_each_wait[1], shown_per_read[0] + shown_per_read[1]);
    }
}

struct Listened {
    const char* name;
    std::string input;
    std::string said;
    // Differs from Lesson::acknowledged when the input ends after the phrase: "HELLO\n" makes the
    // run wait, though no byte is left for it to take.
    bool waits_for_enter;
};

void PrintTo(const Listened& lesson, std::ostream* os)
{
    *os << lesson.name;
}

class PictureInWords : public testing::TestWithParam<Listened> {};

TEST_P(PictureInWords, ReplacesThePictureAndSaysEnterEndsTheRunOnlyWhenItWaitsForEnter)
{
    const Listened& lesson = GetParam();
    const std::string expected = picture_in_words + clear_mark + title_screen +
                                 echo_of(lesson.said) +
                                 (lesson.waits_for_enter ? enter_ends_the_run : "");
    // The source affects what is left unread but not what is written, so one expected text serves
    // both.
    for (const Input source : {Input::pipe, Input::console}) {
        std::istringstream in(lesson.input);
        std::ostringstream out;
        squawkorama::StreamInput input_bytes(in);
        squawkorama::StreamOutput output_bytes(out);
        squawkorama::run(input_bytes, output_bytes,
                         {[](std::chrono::milliseconds) {},
                          [](squawkorama::ByteOutput& shown) { shown.write(clear_mark); },
                          source == Input::console},
                         Picture::in_words);
        in.clear();
        const std::string unread(std::istreambuf_iterator<char>(in), {});

        EXPECT_EQ(out.str(), expected);
        // A second run of the same input with the drawn picture gives the value to match, so the
        // table needs no column for it.
        EXPECT_EQ(unread, run_with(lesson.input, source).unread) << "read as with the picture";
    }
}

// The run waits only after a line break was found within the limit: a255 + "\n\n" waits, but a255
// + "b\n\nnext" does not, nor does "HELLO" without a line break.
const Listened lessons_in_words[] = {
    // name, input, what is said, whether the run then waits for Enter
    {"AnOrdinaryPhrase", "POLLY\n\nnext", "POLLY", true},
    {"AnEmptyLine", "\n\n", "", true},
    {"Exactly255Characters", a255 + "\n\n", a255, true},
    {"256CharactersEndAtOnce", a255 + "b\n\nnext", a255, false},
    {"InputEndingBeforeANewline", "HELLO", "HELLO", false},
    {"InputEndingAtOnce", "", "", false},
    // The final read waits, and finds the end of the input.
    {"OneLineAndThenTheEnd", "HELLO\n", "HELLO", true},
};

INSTANTIATE_TEST_SUITE_P(Lessons, PictureInWords, testing::ValuesIn(lessons_in_words),
                         [](const testing::TestParamInfo<Listened>& lesson) {
                             return lesson.param.name;
                         });

TEST(FailedWrites, ChangeNeitherTheReadsNorTheWait)
{
    std::istringstream in("HELLO\nX");
    // A stream with no buffer is bad from the start, and by default its failures set flags and
    // throw nothing.
    std::ostream out(nullptr); // every write fails
    std::string waited;        // the pauses and the clear, in order
    squawkorama::StreamInput input_bytes(in);
    squawkorama::StreamOutput output_bytes(out);

    squawkorama::run(input_bytes, output_bytes,
                     {[&](std::chrono::milliseconds duration) {
                          waited += "pause " + std::to_string(duration.count()) + "ms, ";
                      },
                      [&](squawkorama::ByteOutput&) { waited += "clear"; }});

    // Pause and clear add to one string, so this checks their order and that each came once.
    EXPECT_EQ(waited, "pause 1200ms, clear");
    // gcount() belongs to the last read, here the one that took the "X".
    EXPECT_EQ(in.gcount(), 1) << "the acknowledgement should still take a byte";
    // Six bytes for "HELLO\n" and one for "X". After a failed read tellg() would give -1, so this
    // also shows that no read went past the end.
    EXPECT_EQ(in.tellg(), std::streampos(7)) << "the line and the acknowledgement should be read";
}

} // namespace
