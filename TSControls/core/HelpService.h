#pragma once
// The library's help: every property dialog opens the help file at a
// context number. The file is named once, when the library is loaded; the
// Qt side installs the handler that shows it, and a test installs a
// recorder that keeps the contexts instead.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tsc {

// A property dialog's context is this plus its template id.
inline constexpr int kHelpContextBase = 0x20000;

// The working directory at load, trailing separators removed, followed by
// "/Dravex.chm"; empty when the working directory could not be read.
const std::string& HelpFilePath();

using HelpHandler = std::function<void(const std::string& file, int context)>;
// Null leaves help without a viewer (nothing happens).
void SetHelpHandler(HelpHandler handler);
// Opens the help file at the context.
void OpenHelp(int context);

class CHelpRecorder {
public:
    // Installs itself for its lifetime; the previous recorder comes back after.
    CHelpRecorder();
    ~CHelpRecorder();
    CHelpRecorder(const CHelpRecorder&) = delete;
    CHelpRecorder& operator=(const CHelpRecorder&) = delete;

    std::vector<int> Contexts() const;
    std::vector<std::string> Files() const;

private:
    friend void OpenHelp(int context);
    void record(const std::string& file, int context);

    mutable std::mutex m_mutex;
    std::vector<int> m_contexts;
    std::vector<std::string> m_files;
    CHelpRecorder* m_previous;
};

}  // namespace tsc
