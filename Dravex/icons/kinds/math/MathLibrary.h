#pragma once
// The user's library of math equations, each with an optional comment, in
// section "USER DEFINED FUNCTIONS" of the settings file: "Equation<n>" and
// "Comment<n>" from 1 on. The last key of the section (in file order) says
// how many entries there are. At most 80. The texts are UTF-8, as the
// settings file is; a value an older program wrote in the Windows code page
// (not valid UTF-8) is read as Windows-1252.

#include <string>
#include <vector>

struct MathFunction {
    std::string equation;
    std::string comment;
};

class CMathLibrary {
public:
    static constexpr const char* kSection = "USER DEFINED FUNCTIONS";
    static constexpr int kMaxFunctions = 80;
    static constexpr const char* kMissingText = "Error: Cannot find User Defined Functions in BKW.ini";
    static constexpr const char* kNoAccessText = "ERROR: Unable to access math library file BKW.ini";
    static constexpr const char* kFullText =
        "The maximum number of 80 Functions\nhas already been reached.\n\nUnable to Save Function.";

    // file: a bare name (in the settings folder) or a path.
    explicit CMathLibrary(std::string file = "BKW.ini") : m_File(std::move(file)) {}

    // The entries in order; false when the section holds no keys. A last
    // key of another form reads as an empty library.
    bool Read(std::vector<MathFunction>& rows) const;
    // Replaces the section with rows as entries 1, 2, ... (rows with an
    // empty equation keep their number free), all at once: false, and the
    // file as it was, when it cannot be written.
    bool Write(const std::vector<MathFunction>& rows) const;

    enum class SaveResult { Saved, Full, Failed };
    // Adds function after the last entry; a library without a section gets
    // one, with the entry as number 1. An empty equation writes nothing.
    SaveResult Save(const MathFunction& function) const;

private:
    // The number of the last key; -1 when the section has no keys, 0 when
    // the last key is neither an Equation nor a Comment key.
    int LastNumber(std::vector<std::string>* keys = nullptr) const;
    std::string Value(const std::string& key) const;

    std::string m_File;
};
