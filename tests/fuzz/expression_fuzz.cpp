/*
 * Parses any bytes as an expression with parse_exp and checks what it leaves in the caller's
 * buffers. Guard bytes and text terminators must hold for accepted and refused text alike.
 * Accepted text must also give a code length in range and, parsed again into fresh buffers, the
 * same code.
 */
#include "MathExpression.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Buffers {
    // Guard bytes after each buffer catch a write past it.
    std::array<std::uint8_t, kMathBufferSize + 4> code{};
    std::array<char, kMathBufferSize + 4> error{};
    std::array<char, kMathBufferSize + 4> function{};
    MathParseBlock block;

    Buffers()
    {
        code.fill(0xA5);
        error.fill('#');
        function.fill('#');
        // The block points into this object's own arrays, so a copied Buffers would still point at
        // the first one's.
        block.code = code.data();
        block.errorText = error.data();
        block.functionName = function.data();
    }

    void CheckGuards() const
    {
        for (std::size_t i = kMathBufferSize; i < code.size(); ++i)
            if (code[i] != 0xA5 || error[i] != '#' || function[i] != '#')
                std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The copy adds a terminator; a zero byte in the input ends the expression early.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Buffers first;
    const int result = parse_exp(text.c_str(), kMathFourInputs, &first.block);
    first.CheckGuards();
    // Both texts begin as all '#', so parse_exp must write a terminator itself, even when it
    // succeeds.
    if (std::strlen(first.error.data()) >= kMathBufferSize || std::strlen(first.function.data()) >= kMathBufferSize)
        std::abort();
    if (result != 0)
        return 0;
    if (first.block.codeLength <= 0 || first.block.codeLength > static_cast<int>(kMathMaxCode))
        std::abort();
    Buffers second;
    if (parse_exp(text.c_str(), kMathFourInputs, &second.block) != 0 ||
        second.block.codeLength != first.block.codeLength ||
        std::memcmp(first.code.data(), second.code.data(), static_cast<std::size_t>(first.block.codeLength)) != 0)
        std::abort();
    return 0;
}
