#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 as Unicode defines it (its table of well-formed byte sequences): no
// overlong forms, no surrogates, nothing above U+10FFFF.
namespace squawkorama::utf8 {

struct Step {
    enum class Kind {
        character,  // a whole character, `code_point`
        unfinished, // the start of a character that the bytes end before finishing
        invalid,    // not UTF-8: `length` bytes stand for one U+FFFD
    };
    Kind kind;
    std::size_t length; // bytes taken from the front
    char32_t code_point;
};

// How the bytes at the front of `bytes`, which is not empty, read as UTF-8.
// An invalid sequence is as long as the valid start it has (at least one
// byte), so a decoder that replaces each with U+FFFD goes on at the next
// byte that may start a character.
Step decode(std::string_view bytes);

// How many of the bytes at the end of `stored` are the start of a character
// that `next` goes on with: 0 if `stored` ends on a whole character or on
// bytes that are not UTF-8 there.
std::size_t bytes_of_cut_character(std::string_view stored, char next);

// Passes the UTF-8 bytes of `code_point`, a Unicode scalar value, to `emit`.
template <typename Emit> void encode(char32_t code_point, Emit& emit)
{
    const auto byte = [&emit](char32_t bits) { emit(static_cast<char>(bits)); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xC0U | (code_point >> 6U));
        byte(0x80U | (code_point & 0x3FU));
    } else if (code_point < 0x10000) {
        byte(0xE0U | (code_point >> 12U));
        byte(0x80U | ((code_point >> 6U) & 0x3FU));
        byte(0x80U | (code_point & 0x3FU));
    } else {
        byte(0xF0U | (code_point >> 18U));
        byte(0x80U | ((code_point >> 12U) & 0x3FU));
        byte(0x80U | ((code_point >> 6U) & 0x3FU));
        byte(0x80U | (code_point & 0x3FU));
    }
}

} // namespace squawkorama::utf8
