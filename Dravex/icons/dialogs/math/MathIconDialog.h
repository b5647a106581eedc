#pragma once
// "Math Function": the math icon's equation, which input's update makes it
// compute, a linear scaling equation generated from two points, and the
// user's function library (pick an equation, save this one). OK refuses an
// equation that does not compile and then shows the variable warnings.

#include "IconDialog.h"

class CMathIcon;
class IconPropertyDialogs;

class CMathIconDialog final : public CIconDialog {
public:
    enum { IDD = 308 };
    enum ControlId {
        IDC_GENERATE = 4,
        IDC_LIBRARY = 5,
        IDC_SAVE = 6,
        IDC_SWAP = 1076,
        IDC_EQUATION = 1077,
        IDC_WHEN_W = 1234,
        IDC_WHEN_X = 1235,
        IDC_WHEN_Y = 1236,
        IDC_WHEN_Z = 1237,
        IDC_WHEN_ANY = 1238,
    };
    static constexpr const char* kErrorTitle = "Math Equation Error";

    explicit CMathIconDialog(CMathIcon& icon, QWidget* parent = nullptr);

    // Compiles the equation shown; a refusal shows why and answers false.
    bool CheckEquation();
    void OnGenerateEquation();
    void OnFunctionLibrary();
    void OnSave();

    const LoggerText& GetEquation() const { return m_Equation; }

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;
    void OnClosing() override;

private:
    CMathIcon& m_Icon;
    LoggerText m_Equation;
    int m_When = 4;
    float m_Gain = 0.0f;
    float m_Offset = 0.0f;
    bool m_Stored = false;
};

// The dialog a double click on a math icon opens, and the box its variable warnings show in.
void RegisterMathIconDialog(IconPropertyDialogs& dialogs);
