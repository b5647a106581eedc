#pragma once
// The net editor's answers to the net's file questions: the "Save As" and
// "Open" dialogs for net files, the box that asks before a changed net
// is dropped and the one that asks before a save replaces another's
// files. A net view gives them to its document.

#include "NetFilePrompts.h"

class CNetFileDialogs final : public INetFilePrompts {
public:
    static CNetFileDialogs& Instance();

    std::string ChooseNetFile(bool save, const std::string& start, const std::string& selected) override;
    Answer AskSaveChanges(const std::string& text) override;
    bool ConfirmReplace(const std::string& text) override;
};
