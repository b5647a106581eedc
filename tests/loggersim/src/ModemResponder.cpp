/*
 * Turns one command line into the modem's answer: the line is upper-cased, a configured response
 * is looked up by prefix, and otherwise dialling gets the dial response and other commands OK.
 */
#include "ModemResponder.h"

#include "AsciiLetters.h"


namespace loggersim {

std::optional<ModemAnswer> AnswerModemCommand(const ModemSettings& settings, const std::string& line)
{
    std::string upper;
    for (char ch : line)
        upper.push_back(UpperAsciiLetter(ch));
    const std::size_t start = upper.find_first_not_of(" \t");
    if (start == std::string::npos || upper.compare(start, 2, "AT") != 0)
        return std::nullopt;
    const std::string command = upper.substr(start + 2);

    ModemAnswer answer;
    const bool dial = !command.empty() && command[0] == 'D';
    const std::string* set = nullptr;
    std::size_t longest = 0;
    for (const auto& [prefix, response] : settings.responses) {
        // The longest matching prefix wins, whatever the order of the entries: for ATDT5, "DT"
        // beats "D". Prefixes are compared with upper-cased text, so lower-case ones never match.
        if (command.compare(0, prefix.size(), prefix) == 0 && (!set || prefix.size() >= longest)) {
            set = &response;
            longest = prefix.size();
        }
    }
    if (set)
        answer.line = *set;
    else
        answer.line = dial ? settings.dialResponse : "OK";
    if (answer.line.empty())
        return std::nullopt;
    if (dial)
        answer.delay = settings.dialDelay;
    answer.connects = answer.line.compare(0, 7, "CONNECT") == 0;
    return answer;
}

}  // namespace loggersim
