/*
 * Compiles the text of an equation into byte code in which operands come before their operator, as
 * a stack machine wants them. parse_exp clears the caller's block, runs a Compiler over the text
 * and copies out either the code or the error. The Compiler reads the text once from left to
 * right, by recursive descent: Sum calls Product, which calls Unary, then Primary, and parentheses
 * and function arguments lead back to Sum. The first failure returns false through all levels, so
 * its message and position are the ones reported.
 */
#include "MathExpression.h"

#include "AsciiCase.h"
#include "Cp1252.h"
#include "DecimalText.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Opcodes of the logger's equation code (README.md).
constexpr std::uint8_t kOpEnd = 0x00;
// Followed by the four bytes of a float, high byte first.
constexpr std::uint8_t kOpConstant = 0x01;
// W, X, Y and Z take the four codes from here, 0x02 to 0x05.
constexpr std::uint8_t kOpVariableW = 0x02;
constexpr std::uint8_t kOpAdd = 0x10;
constexpr std::uint8_t kOpSubtract = 0x11;
constexpr std::uint8_t kOpMultiply = 0x12;
constexpr std::uint8_t kOpDivide = 0x13;
constexpr std::uint8_t kOpNegate = 0x14;

// Counts nested calls of Unary. The innermost operand takes one level itself, so 31 pairs of
// parentheses around a number pass and 32 are refused; minus signs and function calls use up
// levels too.
constexpr int kMaxDepth = 32;

struct Function {
    const char* name;
    int arguments;
    std::uint8_t opcode;
};

// Name looks words up here without regard to case, and Call reads as many arguments as the entry
// states before it emits the opcode.
constexpr std::array kFunctions{
    Function{"exp", 1, 0x20},  Function{"ln", 1, 0x21},   Function{"log", 1, 0x22}, Function{"sqrt", 1, 0x23},
    Function{"abs", 1, 0x24},  Function{"sin", 1, 0x25},  Function{"cos", 1, 0x26}, Function{"tan", 1, 0x27},
    Function{"atan", 1, 0x28}, Function{"pow", 2, 0x29},  Function{"min", 2, 0x2A}, Function{"max", 2, 0x2B},
};

struct Constant {
    const char* name;
    float value;
};

constexpr std::array kConstants{Constant{"zero", 0.0F}, Constant{"pi", 3.14159265F}};

bool SameName(const std::string& word, const char* name)
{
    return EqualsAsciiNoCase(word, name);
}

class Compiler {
public:
    // Keeps the pointer, not a copy, so the text must outlive the compiler and end in a zero.
    // lastVariable is the highest input allowed, counted from 0 for W to 3 for Z.
    Compiler(const char* text, int lastVariable) : m_Text(text), m_LastVariable(lastVariable) {}

    // For "2*x+1" the code is 01 40 00 00 00, 03, 12, 01 3F 80 00 00, 10, 00: fourteen bytes with
    // the end code.
    bool Compile()
    {
        SkipBlanks();
        if (m_Text[m_Pos] == 0)
            return Fail("empty equation", false);
        if (!Sum())
            return false;
        // A complete sum may stop short of the end of the text: "2 3" fails here at position 3.
        if (m_Text[m_Pos] != 0)
            return Unexpected();
        m_Code.push_back(kOpEnd);
        // The end code counts towards the limit. parse_exp copies the code without a further check
        // of its size.
        if (m_Code.size() > kMathMaxCode)
            return Fail("equation too long: its code would exceed 128 bytes", false);
        return true;
    }

    const std::vector<std::uint8_t>& Code() const { return m_Code; }
    const std::string& Error() const { return m_Error; }
    const std::string& FunctionName() const { return m_ErrorFunction; }
    int ErrorPosition() const { return m_ErrorPosition; }

private:
    void SkipBlanks()
    {
        while (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t')
            ++m_Pos;
    }

    // Positions count from 1 and come from m_Pos, so a caller that wants to point at the start of
    // a word or number moves m_Pos back first. The function named is the innermost one still open.
    // Returns false so that callers can return its result directly.
    bool Fail(const std::string& what, bool withPosition)
    {
        m_ErrorPosition = static_cast<int>(m_Pos) + 1;
        m_Error = withPosition ? what + " at position " + std::to_string(m_ErrorPosition) : what;
        m_ErrorFunction = m_Functions.empty() ? std::string() : m_Functions.back();
        return false;
    }

    bool Unexpected()
    {
        const char c = m_Text[m_Pos];
        if (c == 0)
            return Fail("unexpected end of equation", true);
        // The equation is the logger's text, a byte a character: the character
        // is named as the user typed it, whatever the C library's locale; a
        // control has no face to name.
        const char32_t shown = Cp1252Char(static_cast<unsigned char>(c));
        if (shown < 0x20 || (shown >= 0x7F && shown < 0xA0))
            return Fail("unexpected character", true);
        return Fail(std::string("unexpected '") + c + "'", true);
    }

    // Guards the recursion: text nested deeper is refused, never followed.
    bool Enter()
    {
        if (++m_Depth > kMaxDepth)
            return Fail("equation nested too deeply", true);
        return true;
    }

    bool Sum()
    {
        if (!Product())
            return false;
        for (;;) {
            const char c = m_Text[m_Pos];
            if (c != '+' && c != '-')
                return true;
            ++m_Pos;
            SkipBlanks();
            if (!Product())
                return false;
            // Emitted after both operands and before the next operator is read, which groups from
            // the left: "8-3-2" becomes 8 3 - 2 - and gives 3.
            m_Code.push_back(c == '+' ? kOpAdd : kOpSubtract);
        }
    }

    bool Product()
    {
        if (!Unary())
            return false;
        for (;;) {
            const char c = m_Text[m_Pos];
            if (c != '*' && c != '/')
                return true;
            ++m_Pos;
            SkipBlanks();
            if (!Unary())
                return false;
            m_Code.push_back(c == '*' ? kOpMultiply : kOpDivide);
        }
    }

    // A minus binds tighter than * and /, so "-2*3" negates the 2 first. A plus sign is not
    // accepted here, and "+2" is refused by Primary.
    bool Unary()
    {
        if (!Enter())
            return false;
        bool ok = true;
        if (m_Text[m_Pos] == '-') {
            ++m_Pos;
            SkipBlanks();
            ok = Unary();
            if (ok)
                m_Code.push_back(kOpNegate);
        } else {
            ok = Primary();
        }
        // Undoes Enter on success and failure alike, so operands side by side do not add to the
        // depth.
        --m_Depth;
        return ok;
    }

    bool Primary()
    {
        const char c = m_Text[m_Pos];
        bool ok = false;
        if (c == '(') {
            ++m_Pos;
            SkipBlanks();
            ok = Sum() && Close();
        } else if (IsAsciiDigit(c) || c == '.') {
            ok = Number();
        } else if (IsAsciiLetter(c)) {
            ok = Name();
        } else {
            return Unexpected();
        }
        // Blanks are skipped after each operand, so Sum, Product, Close and Call can test the next
        // character directly.
        if (ok)
            SkipBlanks();
        return ok;
    }

    bool Close()
    {
        if (m_Text[m_Pos] != ')')
            return Fail("missing ')'", true);
        ++m_Pos;
        return true;
    }

    bool Number()
    {
        const std::size_t start = m_Pos;
        while (IsAsciiDigit(m_Text[m_Pos]))
            ++m_Pos;
        if (m_Text[m_Pos] == '.')
            ++m_Pos;
        while (IsAsciiDigit(m_Text[m_Pos]))
            ++m_Pos;
        // A point needs a digit on at least one side: "5." and ".5" pass, "." alone does not.
        if (m_Pos - start == 1 && m_Text[start] == '.') {
            m_Pos = start;
            return Fail("malformed number", true);
        }
        // An exponent only where digits follow: "2e" stays a number before a name.
        if (m_Text[m_Pos] == 'e' || m_Text[m_Pos] == 'E') {
            // Looks ahead with a separate index; m_Pos moves past the exponent only once a digit
            // is found.
            std::size_t at = m_Pos + 1;
            if (m_Text[at] == '+' || m_Text[at] == '-')
                ++at;
            if (IsAsciiDigit(m_Text[at])) {
                while (IsAsciiDigit(m_Text[at]))
                    ++at;
                m_Pos = at;
            }
        }
        const std::string digits(m_Text + start, m_Pos - start);
        const std::optional<double> parsed = decimal::Parse(digits);
        // Text that cannot be parsed becomes infinity, so the one test below refuses it together
        // with values too large for a float.
        const float value = parsed ? static_cast<float>(*parsed) : HUGE_VALF;
        if (!std::isfinite(value)) {
            m_Pos = start;
            return Fail("number out of range", true);
        }
        PushConstant(value);
        return true;
    }

    void PushConstant(float value)
    {
        const auto raw = std::bit_cast<std::uint32_t>(value);
        m_Code.push_back(kOpConstant);
        // Shifting fixes the byte order whatever the machine: 1.0 is 3F800000 and is stored as 3F
        // 80 00 00.
        for (int shift = 24; shift >= 0; shift -= 8)
            m_Code.push_back(static_cast<std::uint8_t>(raw >> shift));
    }

    // Tries the inputs first, then constants, then functions. Letters and digits are read as one
    // word, so "x2" is an unknown name and not a product.
    bool Name()
    {
        const std::size_t start = m_Pos;
        while (IsAsciiLetterOrDigit(m_Text[m_Pos]))
            ++m_Pos;
        const std::string word(m_Text + start, m_Pos - start);
        if (word.size() == 1) {
            // Gives 0 to 3 for W to Z in either case. Other letters fall outside, as A does with
            // -22, and go on to the tables.
            const int variable = AsciiUpper(word[0]) - 'W';
            if (variable >= 0 && variable <= 3) {
                if (variable > m_LastVariable) {
                    m_Pos = start;
                    return Fail("no input " + word + " here", true);
                }
                m_Code.push_back(static_cast<std::uint8_t>(kOpVariableW + variable));
                return true;
            }
        }
        for (const Constant& constant : kConstants)
            if (SameName(word, constant.name)) {
                PushConstant(constant.value);
                return true;
            }
        for (const Function& function : kFunctions)
            if (SameName(word, function.name))
                return Call(function, word);
        m_Pos = start;
        return Fail("unknown name '" + word + "'", true);
    }

    bool Call(const Function& function, const std::string& word)
    {
        SkipBlanks();
        if (m_Text[m_Pos] != '(')
            return Fail("missing '(' after " + word, true);
        ++m_Pos;
        SkipBlanks();
        // Pushed only after the parenthesis is found, so a missing one is reported under the
        // enclosing function, if any. A failure leaves the entry in place, as Fail has already
        // copied the name.
        m_Functions.push_back(word);
        for (int i = 0; i < function.arguments; ++i) {
            if (i > 0) {
                if (m_Text[m_Pos] != ',')
                    return Fail(m_Text[m_Pos] == ')' ? "too few arguments" : "missing ','", true);
                ++m_Pos;
                SkipBlanks();
            }
            if (!Sum())
                return false;
        }
        // Tested before Close, which would otherwise report the extra comma as a missing
        // parenthesis.
        if (m_Text[m_Pos] == ',')
            return Fail("too many arguments", true);
        if (!Close())
            return false;
        m_Functions.pop_back();
        // Follows the code of its arguments: pow(x,2) becomes 03, 01 40 00 00 00, 29.
        m_Code.push_back(function.opcode);
        return true;
    }

    const char* m_Text;
    int m_LastVariable;
    std::size_t m_Pos = 0;
    int m_Depth = 0;
    std::vector<std::uint8_t> m_Code;
    std::vector<std::string> m_Functions;
    std::string m_Error;
    std::string m_ErrorFunction;
    int m_ErrorPosition = 0;
};

// A null buffer is skipped, so the caller may leave out texts it does not want. Any other must
// hold kMathBufferSize bytes; longer text is cut to fit with its ending zero.
void CopyText(char* buffer, const std::string& text)
{
    if (buffer)
        std::snprintf(buffer, kMathBufferSize, "%s", text.c_str());
}

}  // namespace

// Returns 0 on success and 1 on failure. After a failure codeLength is 0 and the code buffer is
// left as it was.
int parse_exp(const char* text, int lastVariable, MathParseBlock* block)
{
    if (!block)
        return 1;
    block->codeLength = 0;
    block->errorPosition = 0;
    CopyText(block->errorText, "");
    CopyText(block->functionName, "");
    if (!text) {
        CopyText(block->errorText, "no equation");
        return 1;
    }
    Compiler compiler(text, lastVariable);
    if (!compiler.Compile()) {
        block->errorPosition = compiler.ErrorPosition();
        CopyText(block->errorText, compiler.Error());
        CopyText(block->functionName, compiler.FunctionName());
        return 1;
    }
    const std::vector<std::uint8_t>& code = compiler.Code();
    if (block->code) {
        // Clears the whole buffer, so the bytes after the code read as kOpEnd. The buffer must
        // hold kMathBufferSize bytes.
        std::memset(block->code, 0, kMathBufferSize);
        std::memcpy(block->code, code.data(), code.size());
    }
    // The length includes the end code and is set even when the caller gave no code buffer.
    block->codeLength = static_cast<int>(code.size());
    return 0;
}
