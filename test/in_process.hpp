#pragma once

// The run in-process on a string of input, without the real pause, and what
// it wrote and read; shared by the unit tests and the fuzzer.

#include <chrono>
#include <functional>
#include <sstream>
#include <string>

#include "golden.hpp"
#include "parrot.hpp"
#include "stream_bytes.hpp"

struct Outcome {
    std::string output;
    bool acknowledged = false; // the final read took a byte (a pipe or a file only)
    std::string unread;
};

// Where the input comes from: what the parrot leaves unread of a line is kept
// for the next reader of a pipe or a file, and dropped at a console.
enum class Input { pipe, console };

inline Outcome run_in_process(const std::string& input, Input source,
                              const std::function<void(squawkorama::ByteOutput&)>& clear)
{
    std::istringstream in(input);
    std::ostringstream out;
    squawkorama::StreamInput input_bytes(in);
    squawkorama::StreamOutput output_bytes(out);
    squawkorama::run(input_bytes, output_bytes,
                     {[](std::chrono::milliseconds) {}, clear, source == Input::console});
    Outcome outcome{out.str(), in.gcount() == 1, {}};
    in.clear();
    outcome.unread.assign(std::istreambuf_iterator<char>(in), {});
    return outcome;
}

// The three echo lines for a phrase and the squawk, as they should be written.
inline std::string echo_of(const std::string& said)
{
    static const std::string answer = golden_text("answer");
    static const std::string squawk = golden_text("squawk");
    return filled_in(answer, "{said}", said) + squawk;
}
