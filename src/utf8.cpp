#include "utf8.hpp"

#include <algorithm>
#include <array>

namespace squawkorama::utf8 {

Step decode(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80) {
        return {Step::Kind::character, 1, lead};
    }
    // The sequence's length, the lead's bits of the code point, and the range
    // of the second byte, which alone rules out overlong forms, surrogates
    // and code points above U+10FFFF.
    std::size_t length = 0;
    char32_t code_point = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0FU;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07U;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return {Step::Kind::invalid, 1, 0};
    }
    for (std::size_t taken = 1; taken < length; ++taken) {
        if (taken == bytes.size()) {
            return {Step::Kind::unfinished, taken, 0};
        }
        const auto byte = static_cast<unsigned char>(bytes[taken]);
        if (byte < low || byte > high) {
            return {Step::Kind::invalid, taken, 0};
        }
        code_point = (code_point << 6U) | (byte & 0x3FU);
        low = 0x80;
        high = 0xBF;
    }
    return {Step::Kind::character, length, code_point};
}

std::size_t bytes_of_cut_character(std::string_view stored, char next)
{
    // A character is at most 4 bytes long, so at most 3 of them can stand
    // before the cut; only one of the last 3 bytes can start it.
    for (std::size_t before_cut = 1; before_cut <= std::min<std::size_t>(stored.size(), 3);
         ++before_cut) {
        // The last bytes stored, then the one that did not fit: set one by
        // one, as a copy would become a call to memcpy that _FORTIFY_SOURCE
        // cannot check.
        const auto byte = [&](std::size_t at) {
            return at < before_cut ? stored[stored.size() - before_cut + at] : next;
        };
        const std::array<char, 4> around_cut{byte(0), byte(1), byte(2), byte(3)};
        const Step step = decode({around_cut.data(), before_cut + 1});
        if (step.kind != Step::Kind::invalid && step.length > before_cut) {
            return before_cut;
        }
    }
    return 0;
}

} // namespace squawkorama::utf8
