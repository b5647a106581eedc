#pragma once
// What the net's file operations ask the user: the file to save to or
// open, whether a changed net is saved before it is dropped, and whether
// a save replaces files that are not the net's. The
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
    // Whether the files text names, which are not the net's, are replaced:
    // true for Yes alone.
    virtual bool ConfirmReplace(const std::string& text) = 0;

protected:
    ~INetFilePrompts() = default;
};
