#include "MathLibrary.h"

#include "AppSettings.h"
#include "AsciiCase.h"
#include "SettingsFileTransaction.h"

#include "plat/PrivateProfile.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kEquationKey = "Equation";
constexpr const char* kCommentKey = "Comment";
constexpr const char* kAbsent = "??";

// The digits after prefix (any case) in key; -1 when key has another form.
int NumberAfter(const std::string& key, const char* prefix)
{
    if (!StartsWithAsciiNoCase(key, prefix))
        return -1;
    return std::atoi(key.c_str() + std::char_traits<char>::length(prefix));
}

int KeyNumber(const std::string& key)
{
    const int equation = NumberAfter(key, kEquationKey);
    return equation >= 0 ? equation : NumberAfter(key, kCommentKey);
}

}  // namespace

std::string CMathLibrary::Value(const std::string& key) const
{
    // Whole: a comment of 90 characters takes up to 360 bytes.
    return ReadSettingsText(kSection, key.c_str(), kAbsent, m_File.c_str());
}

int CMathLibrary::LastNumber(std::vector<std::string>* keys) const
{
    const std::vector<std::string> names = plat::getProfileKeyNames(kSection, m_File.c_str());
    if (keys)
        *keys = names;
    if (names.empty())
        return -1;
    return std::max(KeyNumber(names.back()), 0);
}

bool CMathLibrary::Read(std::vector<MathFunction>& rows) const
{
    rows.clear();
    const int last = LastNumber();
    if (last < 0)
        return false;
    for (int n = 1; n <= last; ++n) {
        const std::string equation = Value(kEquationKey + std::to_string(n));
        if (EqualsAsciiNoCase(equation, kAbsent))
            continue;
        std::string comment = Value(kCommentKey + std::to_string(n));
        comment.erase(0, comment.find_first_not_of(';') == std::string::npos ? comment.size()
                                                                               : comment.find_first_not_of(';'));
        if (EqualsAsciiNoCase(comment, kAbsent))
            comment.clear();
        rows.push_back({equation, comment});
    }
    return true;
}

bool CMathLibrary::Write(const std::vector<MathFunction>& rows) const
{
    SettingsFileTransaction transaction(m_File);
    if (!transaction.Begin())
        return false;
    const char* path = transaction.WorkingPath().c_str();
    bool ok = plat::WritePrivateProfileString(kSection, nullptr, nullptr, path);
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        if (rows[i].equation.empty())
            continue;
        const std::string n = std::to_string(i + 1);
        ok = WriteSettingsText(kSection, (kEquationKey + n).c_str(), rows[i].equation, path) &&
             WriteSettingsText(kSection, (kCommentKey + n).c_str(), rows[i].comment, path);
    }
    return ok && transaction.Commit();
}

CMathLibrary::SaveResult CMathLibrary::Save(const MathFunction& function) const
{
    std::vector<std::string> keys;
    int last = LastNumber(&keys);
    if (last == 0) {
        // A last key of another form: after the highest entry, never over entry 1.
        for (const std::string& key : keys)
            last = std::max(last, KeyNumber(key));
    }
    last = std::max(last, 0);
    if (last >= kMaxFunctions)
        return SaveResult::Full;
    if (function.equation.empty())
        return SaveResult::Saved;
    const std::string n = std::to_string(last + 1);
    SettingsFileTransaction transaction(m_File);
    const bool ok = transaction.Begin() &&
                    WriteSettingsText(kSection, (kEquationKey + n).c_str(), function.equation,
                                      transaction.WorkingPath().c_str()) &&
                    WriteSettingsText(kSection, (kCommentKey + n).c_str(), function.comment,
                                      transaction.WorkingPath().c_str()) &&
                    transaction.Commit();
    return ok ? SaveResult::Saved : SaveResult::Failed;
}
