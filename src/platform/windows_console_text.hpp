#pragma once

// The text of the Windows console, read and shown in UTF-16, as the
// program's UTF-8, in plain C++ so that the tests run it anywhere. Text
// arrives in pieces on both sides: a character that one piece ends inside
// waits for the next, and what is not Unicode becomes U+FFFD, the
// replacement character.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "utf8.hpp"

namespace squawkorama::platform {

constexpr char32_t replacement_character = 0xFFFD;

// UTF-16 from the console, a code unit at a time, to UTF-8: `emit` is called
// with each byte. The first half of a surrogate pair waits for the second; a
// half without the other becomes U+FFFD.
class Utf16ToUtf8 {
  public:
    template <typename Emit> void put(char16_t unit, Emit emit)
    {
        if (high_surrogate_ != 0) {
            if (is_low_surrogate(unit)) {
                const auto high = static_cast<char32_t>(high_surrogate_ - 0xD800U);
                const auto low = static_cast<char32_t>(unit - 0xDC00U);
                high_surrogate_ = 0;
                utf8::encode(0x10000U + (high << 10U) + low, emit);
                return;
            }
            high_surrogate_ = 0;
            utf8::encode(replacement_character, emit);
        }
        if (is_high_surrogate(unit)) {
            high_surrogate_ = unit;
        } else {
            utf8::encode(is_low_surrogate(unit) ? replacement_character : unit, emit);
        }
    }

    // The text has ended: a first half still waiting becomes U+FFFD.
    template <typename Emit> void finish(Emit emit)
    {
        if (high_surrogate_ != 0) {
            high_surrogate_ = 0;
            utf8::encode(replacement_character, emit);
        }
    }

  private:
    static bool is_high_surrogate(char16_t unit)
    {
        return unit >= 0xD800 && unit <= 0xDBFF;
    }

    static bool is_low_surrogate(char16_t unit)
    {
        return unit >= 0xDC00 && unit <= 0xDFFF;
    }

    char16_t high_surrogate_ = 0;
};

// The program's UTF-8, as it is written, to UTF-16 for the console: `emit`
// is called with each code unit. A character that a write ends inside waits
// for the next write; bytes that are not UTF-8 become U+FFFD, one for each
// invalid sequence. A write gives at most a code unit for each of its bytes,
// and one more for a character held from the write before.
class Utf8ToUtf16 {
  public:
    template <typename Emit> void put(std::string_view bytes, Emit emit)
    {
        if (held_size_ > 0) {
            // The held start of a character, and what may finish it.
            const std::size_t added = std::min(held_.size() - held_size_, bytes.size());
            std::copy_n(bytes.begin(), added, held_.begin() + held_size_);
            const utf8::Step step = utf8::decode({held_.data(), held_size_ + added});
            if (step.kind == utf8::Step::Kind::unfinished) {
                held_size_ += added;
                return;
            }
            bytes.remove_prefix(step.length - held_size_);
            held_size_ = 0;
            encode_utf16(step, emit);
        }
        while (!bytes.empty()) {
            const utf8::Step step = utf8::decode(bytes);
            if (step.kind == utf8::Step::Kind::unfinished) {
                held_size_ = bytes.copy(held_.data(), held_.size());
                return;
            }
            bytes.remove_prefix(step.length);
            encode_utf16(step, emit);
        }
    }

    // The text has ended: a character still unfinished becomes U+FFFD.
    template <typename Emit> void finish(Emit emit)
    {
        if (held_size_ > 0) {
            held_size_ = 0;
            emit(static_cast<char16_t>(replacement_character));
        }
    }

  private:
    template <typename Emit> static void encode_utf16(const utf8::Step& step, Emit& emit)
    {
        if (step.kind != utf8::Step::Kind::character) {
            emit(static_cast<char16_t>(replacement_character));
        } else if (step.code_point < 0x10000) {
            emit(static_cast<char16_t>(step.code_point));
        } else {
            const char32_t above_plane = step.code_point - 0x10000;
            emit(static_cast<char16_t>(0xD800U + (above_plane >> 10U)));
            emit(static_cast<char16_t>(0xDC00U + (above_plane & 0x3FFU)));
        }
    }

    // An unfinished character is at most 3 bytes; the 4th is room to finish it.
    std::array<char, 4> held_{};
    std::size_t held_size_ = 0;
};

// What the console's reads in its line mode give the program. The console
// edits a line until Enter and hands it over ending in CR LF, or a long line
// in pieces. Ctrl-Z at the start of a read is the end of the input, as for
// the command interpreter; after text, it ends the read there and is not
// passed on.
class ConsoleReads {
  public:
    // Passes the UTF-8 of one read's code units, as ReadConsoleW gives them,
    // to `emit`, the line's CR LF as LF, as standard input in text mode gives
    // it. False at the end of the input: the read is empty or starts with
    // Ctrl-Z.
    template <typename Emit> bool take(std::wstring_view units, Emit emit)
    {
        if (!units.empty() && units.front() == ctrl_z) {
            units = {};
        } else if (!units.empty() && units.back() == ctrl_z) {
            units.remove_suffix(1);
        }
        if (units.empty()) {
            decoder_.finish(emit);
            return false;
        }
        for (std::size_t index = 0; index < units.size(); ++index) {
            const bool line_end_cr =
                units[index] == L'\r' && (index + 1 == units.size() || units[index + 1] == L'\n');
            if (!line_end_cr) {
                decoder_.put(static_cast<char16_t>(units[index]), emit);
            }
        }
        return true;
    }

    static constexpr wchar_t ctrl_z = 0x1A;

  private:
    Utf16ToUtf8 decoder_;
};

} // namespace squawkorama::platform
