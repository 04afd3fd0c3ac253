// The conversions between the program's UTF-8 and the Windows console's
// UTF-16, fed in pieces as the console's reads and the program's writes
// deliver them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows_console_text.hpp"

namespace {

using squawkorama::platform::ConsoleReads;
using squawkorama::platform::Utf16ToUtf8;
using squawkorama::platform::Utf8ToUtf16;

// Typed at the console: the code units of each read, the UTF-8 that the
// program gets, and whether the last read ended the input.
struct Typed {
    // GoogleTest builds the test's name from this, so it must be unique within its table and hold
    // letters and digits only.
    const char* name;
    std::vector<std::u16string> reads;
    std::string got;
    bool ended;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Typed.
// Without it, a failure would describe the case by its raw bytes.
void PrintTo(const Typed& typed, std::ostream* os)
{
    *os << typed.name;
}

class ConsoleInput : public testing::TestWithParam<Typed> {};

TEST_P(ConsoleInput, ReachesTheProgramAsUtf8)
{
    // One object takes all the reads of a case, because half a surrogate pair or a carriage return
    // at the end of one read has to be remembered until the next.
    ConsoleReads reads;
    std::string got;
    bool ended = false;
    for (const std::u16string& read : GetParam().reads) {
        // Checked before each read, so only a read that follows the end fails; the last read of a
        // case may end the input.
        ASSERT_FALSE(ended) << "a read after the end of the input";
        // The console's units are wchar_t, 16 bits on Windows.
        const std::wstring units(read.begin(), read.end());
        // take returns false once the input has ended, hence the negation.
        ended = !reads.take(units, [&got](char byte) { got += byte; });
    }
    EXPECT_EQ(got, GetParam().got);
    EXPECT_EQ(ended, GetParam().ended);
}

// Ctrl-Z (0x1A) ends the input only where a read begins with it: "abc\x1a" hands over "abc" and
// goes on, and a second read of "\x1a" then ends it. An empty read ends it too. A surrogate
// without its partner becomes U+FFFD, the bytes EF BF BD, and a carriage return before a newline
// is dropped even when the two arrive in different reads.
const Typed lines_typed[] = {
    {"AnAccentedLetter", {u"h\u00e9llo\r\n"}, "h\xc3\xa9llo\n", false},
    {"ChineseCharacters", {u"\u65e5\u672c\r\n"}, "\xe6\x97\xa5\xe6\x9c\xac\n", false},
    {"HebrewWrittenRightToLeft",
     {u"\u05e9\u05dc\u05d5\u05dd\r\n"},
     "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\n",
     false},
    {"ACombiningMark", {u"e\u0301\r\n"}, "e\xcc\x81\n", false},
    {"AnEmojiOutsideTheBasicPlane", {u"\U0001f99c\r\n"}, "\xf0\x9f\xa6\x9c\n", false},
    {"TheFirstAndLastOfEachLength",
     {u"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010ffff"},
     "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
     false},
    {"ASurrogatePairSplitAcrossTwoReads",
     {u"a\xd83e", u"\xdd9c\r\n"},
     "a\xf0\x9f\xa6\x9c\n",
     false},
    {"AFirstHalfWithoutItsSecond", {u"\xd83ex"}, "\xef\xbf\xbdx", false},
    {"ASecondHalfWithoutItsFirst", {u"\xdd9cx"}, "\xef\xbf\xbdx", false},
    {"TwoFirstHalvesThenASecond", {u"\xd83e\xd83e\xdd9c"}, "\xef\xbf\xbd\xf0\x9f\xa6\x9c", false},
    {"AFirstHalfWhenTheInputEnds", {u"ab\xd83e", u"\x1a"}, "ab\xef\xbf\xbd", true},
    {"ALongLineInPiecesWithItsCrLfSplit", {u"ab", u"c\r", u"\n"}, "abc\n", false},
    {"AnEmptyLine", {u"\r\n"}, "\n", false},
    {"CtrlZAloneEndsTheInput", {u"\x1a"}, "", true},
    {"CtrlZAndEnterEndTheInput", {u"\x1a\r\n"}, "", true},
    {"CtrlZAfterTextHandsOverTheTextSoFar", {u"abc\x1a"}, "abc", false},
    {"CtrlZAfterTextAndThenAgain", {u"abc\x1a", u"\x1a"}, "abc", true},
    {"AReadThatFails", {u""}, "", true},
};

INSTANTIATE_TEST_SUITE_P(Typed, ConsoleInput, testing::ValuesIn(lines_typed),
                         [](const testing::TestParamInfo<Typed>& typed) {
                             return typed.param.name;
                         });

// Written by the program: the bytes of each write, and the code units that
// reach the console once the output has ended.
struct Written {
    const char* name;
    std::vector<std::string> writes;
    std::u16string shown;
};

void PrintTo(const Written& written, std::ostream* os)
{
    *os << written.name;
}

// Passes all the writes through one encoder, so that a character begun in one write can be
// completed by a later one.
std::u16string to_utf16(const std::vector<std::string>& writes)
{
    Utf8ToUtf16 encoder;
    std::u16string units;
    const auto emit = [&units](char16_t unit) { units += unit; };
    for (const std::string& write : writes) {
        const std::size_t before = units.size();
        encoder.put(write, emit);
        // What the Windows console's writes make room for.
        EXPECT_LE(units.size() - before, write.size() + 1)
            << "more than a code unit for each byte and one for a character held from before";
    }
    // Must come after the last write: it turns a character still incomplete, such as the E6 97 in
    // "ab\xe6\x97", into U+FFFD.
    encoder.finish(emit);
    return units;
}

class ConsoleOutput : public testing::TestWithParam<Written> {};

TEST_P(ConsoleOutput, IsShownAsUtf16)
{
    EXPECT_EQ(to_utf16(GetParam().writes), GetParam().shown);
}

// A truncated but so far valid sequence gives one U+FFFD in all, as F0 9F A6 before an x does.
// Bytes that cannot begin or continue a valid sequence give one each: in E0 80 AF, 80 may not
// follow E0, so three come out.
const Written texts_written[] = {
    {"TheWholeLine",
     {"h\xc3\xa9llo \xf0\x9f\xa6\x9c \xe6\x97\xa5\xe6\x9c\xac"},
     u"h\u00e9llo \U0001f99c \u65e5\u672c"},
    {"A2ByteCharacterSplitAcrossWrites", {"caf\xc3", "\xa9!"}, u"caf\u00e9!"},
    {"A4ByteCharacterSplitAfterItsFirstByte", {"\xf0", "\x9f\xa6\x9c"}, u"\U0001f99c"},
    {"A4ByteCharacterSplitAfterItsThirdByte", {"\xf0\x9f\xa6", "\x9c"}, u"\U0001f99c"},
    {"A4ByteCharacterSplitAcrossThreeWrites", {"\xf0", "\x9f\xa6", "\x9cz"}, u"\U0001f99cz"},
    {"AnUnfinishedCharacterThatTheNextWriteBreaks", {"\xe6\x97", "x"}, u"\ufffdx"},
    {"AnUnfinishedCharacterWhenTheOutputEnds", {"ab\xe6\x97"}, u"ab\ufffd"},
    {"AnUnfinishedCharacterInTheMiddle", {"\xf0\x9f\xa6x"}, u"\ufffdx"},
    {"BytesOfAnotherCodePage", {"caf\xe9 \xff"}, u"caf\ufffd \ufffd"},
    {"AnOverlongForm", {"\xc0\xaf\xe0\x80\xaf"}, u"\ufffd\ufffd\ufffd\ufffd\ufffd"},
    {"AnEncodedSurrogate", {"\xed\xa0\x80"}, u"\ufffd\ufffd\ufffd"},
    {"ACodePointAbove10ffff", {"\xf4\x90\x80\x80"}, u"\ufffd\ufffd\ufffd\ufffd"},
    {"AContinuationByteAlone", {"a\x80", "b"}, u"a\ufffdb"},
    {"TheFirstAndLastOfEachLength",
     {"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
     u"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010ffff"},
};

INSTANTIATE_TEST_SUITE_P(Written, ConsoleOutput, testing::ValuesIn(texts_written),
                         [](const testing::TestParamInfo<Written>& written) {
                             return written.param.name;
                         });

TEST(EveryCharacter, ComesBackUnchangedThroughBothWaysWhereverTheWritesSplitIt)
{
    std::u16string all;
    for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
        if (code_point >= 0xD800 && code_point <= 0xDFFF) {
            continue; // the surrogates themselves are no characters
        }
        if (code_point < 0x10000) {
            all += static_cast<char16_t>(code_point);
        } else {
            // The 20 bits left after subtracting 0x10000 are shared between two units. For U+1F99C
            // they are 0xF99C: the upper ten, 0x3E, give D83E and the lower ten, 0x19C, give DD9C.
            all += static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10U));
            all += static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FFU));
        }
    }
    Utf16ToUtf8 decoder;
    std::string bytes;
    // The last character, U+10FFFF, is a complete pair, so the decoder holds nothing back when the
    // loop ends.
    for (const char16_t unit : all) {
        decoder.put(unit, [&bytes](char byte) { bytes += byte; });
    }

    // Writes of 7 bytes split characters of every length at every place.
    std::vector<std::string> writes;
    // 7 shares no factor with 2, 3 or 4, so in a long run of equally long characters the cut moves
    // to a different place each time. substr shortens the last piece.
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        writes.push_back(bytes.substr(at, 7));
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print both strings, each over two
    // million units long, on a failure.
    EXPECT_TRUE(to_utf16(writes) == all);
}

} // namespace
