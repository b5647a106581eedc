#pragma once
// Several edits of a settings file that land together or not at all: the
// edits go to a working copy beside the file (written with the ordinary
// private-profile functions, given the copy's path), and Commit replaces the
// file with the copy in one atomic step. Until then, and whenever anything
// fails, the file stays exactly as it was; an abandoned copy is removed.

#include <string>

class SettingsFileTransaction {
public:
    // file: a bare name ("BKW.ini", in the settings folder) or a path.
    explicit SettingsFileTransaction(std::string file);
    ~SettingsFileTransaction();
    SettingsFileTransaction(const SettingsFileTransaction&) = delete;
    SettingsFileTransaction& operator=(const SettingsFileTransaction&) = delete;

    // Makes the working copy; false (with a one-line reason) when the file
    // cannot be read or no copy can be made beside it.
    bool Begin(std::string* error = nullptr);
    // The copy's path, for the private-profile functions.
    const std::string& WorkingPath() const { return m_Working; }
    // The file the copy will replace.
    const std::string& TargetPath() const { return m_Target; }

    // The committed file may be read by its owner only (it holds a secret).
    void RestrictToOwner() { m_OwnerOnly = true; }

    bool Commit(std::string* error = nullptr);
    void Abandon();

private:
    std::string m_File;
    std::string m_Target;
    std::string m_Working;
    bool m_OwnerOnly = false;
};
