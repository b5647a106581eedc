#pragma once
// Base64 (RFC 4648 alphabet, "=" padding) as the logger's user-name and
// password fields carry it. The encoder breaks its output into lines of 72
// characters with CR LF and never writes a terminating NUL; the decoder works
// in place. Objects are short-lived locals.

#include <cstdint>

class CBase64 {
public:
    // Encode's answer when the output cannot take the next group or line break.
    static constexpr int kOutputTooSmall = -47;

    CBase64();
    virtual ~CBase64();

    // Encodes length bytes of data into output (outputSize bytes) and answers
    // the characters written, CR LF included, or kOutputTooSmall; what was
    // written before running out stays in output. A group needs its four
    // characters to leave at least one byte of output free.
    int Encode(const void* data, int length, char* output, int outputSize);

    // Decodes the first length characters of text into bytes written over
    // text from its start, followed by a NUL, and answers the bytes decoded.
    // Blanks are skipped only where a group would start; a "=" ends the
    // text. text must hold at least one byte (the NUL of an empty result).
    int Decode(char* text, int length);

private:
    char m_Alphabet[65];
};
