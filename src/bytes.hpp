#pragma once

#include <string_view>

namespace squawkorama {

// The bytes the run reads and writes. The run takes these rather than the
// C++ streams, whose locale machinery would be most of the program on the web
// page; the platforms that have the streams adapt them (stream_bytes.hpp).

class ByteInput {
  public:
    // What `get` gives once the input has ended, and from then on.
    static constexpr int end = -1;

    ByteInput() = default;
    ByteInput(const ByteInput&) = delete;
    ByteInput(ByteInput&&) = delete;
    ByteInput& operator=(const ByteInput&) = delete;
    ByteInput& operator=(ByteInput&&) = delete;
    virtual ~ByteInput() = default;

    // The next byte, from 0 to 255, or `end`.
    virtual int get() = 0;
    // Gives back the last byte got and not yet given back (up to 4 in turn),
    // for the next `get` or, on a pipe or a file, for whoever reads after.
    virtual void put_back(char byte) = 0;
};

class ByteOutput {
  public:
    ByteOutput() = default;
    ByteOutput(const ByteOutput&) = delete;
    ByteOutput(ByteOutput&&) = delete;
    ByteOutput& operator=(const ByteOutput&) = delete;
    ByteOutput& operator=(ByteOutput&&) = delete;
    virtual ~ByteOutput() = default;

    virtual void write(std::string_view bytes) = 0;
    // Passes on all written so far, to the console, the pipe or the file.
    virtual void flush() = 0;
};

} // namespace squawkorama
