#pragma once
// What the net's file operations ask the user: the file to save to or
// open, and whether a changed net is saved before it is dropped. The
// editor answers with its dialogs (NetFileDialogs.h); a net without one
// asks nothing: a file is never chosen and a changed net is dropped only
// when the caller says so.

#include <string>

class INetFilePrompts {
public:
    enum class Answer { Yes, No, Cancel };

    // The file the user picks, starting in the folder of start with
    // selected offered (save: the "Save As" dialog, else "Open"); empty
    // when the user cancels.
    virtual std::string ChooseNetFile(bool save, const std::string& start, const std::string& selected) = 0;
    // Yes: save first; No: drop the changes; Cancel: keep the net.
    virtual Answer AskSaveChanges(const std::string& text) = 0;

protected:
    ~INetFilePrompts() = default;
};
