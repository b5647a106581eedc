#pragma once
// The equation compiler of the math icon: an equation over the inputs W, X,
// Y and Z to the stack code the logger runs. Grammar, functions and code
// format: README.md in this folder.

#include <cstddef>
#include <cstdint>

// Every buffer of a parse block holds 129 bytes; the code uses at most 128.
constexpr std::size_t kMathBufferSize = 129;
constexpr std::size_t kMathMaxCode = 128;
// The variables W to Z (the highest variable parse_exp accepts).
constexpr int kMathFourInputs = 3;

struct MathParseBlock {
    std::uint8_t* code = nullptr;      // the compiled code
    int codeLength = 0;                // bytes of it
    int errorPosition = 0;             // 1-based place of a fault in the text, 0 when accepted
    char* errorText = nullptr;         // zero-terminated description of a fault
    char* functionName = nullptr;      // the function a fault lies in, else empty; may be null
};

// Compiles text, the logger's (Windows-1252, a byte a character), whose
// variables are W and up to the one numbered lastVariable (0 W .. 3 Z). 0
// when accepted: code and codeLength hold the code. Otherwise non-zero, the
// code length 0, and the error text and function name say what is wrong and
// where, in the text's code page (an unexpected character is quoted as it
// stands in the text). Writes nothing beyond the three 129-byte buffers; any
// buffer may be null and is then left alone.
int parse_exp(const char* text, int lastVariable, MathParseBlock* block);
