#pragma once

#include <istream>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "bytes.hpp"

namespace squawkorama {

// The run's bytes over C++ streams: the standard ones on the platforms that
// have them, string streams in the tests.

class StreamInput : public ByteInput {
  public:
    explicit StreamInput(std::istream& in) : in_(in) {}

    int get() override
    {
        const auto byte = in_.get();
        return std::istream::traits_type::eq_int_type(byte, std::istream::traits_type::eof())
                   ? end
                   : byte;
    }

    void put_back(char byte) override
    {
        in_.clear();
        in_.putback(byte);
    }

  private:
    std::istream& in_;
};

class StreamOutput : public ByteOutput {
  public:
    explicit StreamOutput(std::ostream& out) : out_(out) {}

    void write(std::string_view bytes) override
    {
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    void flush() override
    {
        out_.flush();
    }

  private:
    std::ostream& out_;
};

} // namespace squawkorama
