#pragma once
// The base of every icon's property dialog: the icon's name (at most 20
// characters) and the units of its first output (at most 8), neither with a
// double quote or a comma, both the logger's text (their edits refuse what
// its code page cannot hold, and a name not edited goes back with the bytes
// it was read with); read-only fields naming the icons wired to the
// first four inputs ("Unconnected" when nothing is); and switches that show
// or hide the second to fourth input or the extra outputs and rebuild the
// icon's connectors to match. The numeric edits that many icon dialogs use
// live here too.
//
// A subclass builds its own controls in its constructor, places the common
// ones (NameEdit, SourceEdit, UnitsEdit, InputLabel) in its layout, and
// overrides ValidateEntries and StoreEntries. OK checks everything first
// (the subclass's entries, then the name and the units) and stores only
// when every check passed: a refused entry leaves the icon and the net as
// they were. Cancel never stores.

#include "LoggerText.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <cstdint>

class CDravexIcon;
class QLabel;
struct IconRecord;

// Edits of a decimal number, held to the rule of every number field
// (common/edits/NumberEdit.h): what is typed, pasted or dropped is a number
// with the decimal point (or the user's decimal comma) or is refused by
// name in a box; the unsigned edit takes no minus before the number.
class CSignedNumberEdit : public QLineEdit {
public:
    explicit CSignedNumberEdit(QWidget* parent = nullptr);
};

class CUnsignedNumberEdit : public QLineEdit {
public:
    explicit CUnsignedNumberEdit(QWidget* parent = nullptr);
};

// "Output Scaling Equation Generator": a straight line through two points
// (signal level, real-world value). "Calculate" shows its gain and offset;
// OK takes every field back and the caller reads the gain and offset, which
// after Cancel are no answer: Calculate has already changed them.
// Equal signal levels give an infinite or undefined gain, shown as such.
class CScalingEquationDialog final : public QDialog {
public:
    enum { IDD = 311 };
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_CALCULATE = 3,
        IDC_GAIN = 1061,
        IDC_OFFSET = 1062,
        IDC_SIGNAL_HIGH = 1133,
        IDC_SIGNAL_LOW = 1134,
        IDC_REAL_HIGH = 1135,
        IDC_REAL_LOW = 1136,
        IDC_HELP = 57670,
    };

    CScalingEquationDialog(float gain, float offset, QWidget* parent = nullptr);

    float GetGain() const { return m_Gain; }
    float GetOffset() const { return m_Offset; }

    void OnCalculate();
    void accept() override;
    // Every field as a float; a text that is no number is refused with a
    // message and the focus on its field, and false.
    bool UpdateData(bool saveAndValidate);

private:
    float m_Offset;
    float m_Gain;
    float m_SignalHigh = 20.0f;
    float m_SignalLow = 4.0f;
    float m_RealHigh = 500.0f;
    float m_RealLow = 0.0f;
};

class CIconDialog : public QDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_ICON_NAME = 824,
        IDC_UNITS = 1059,
        IDC_SOURCE_1 = 1060,
        IDC_SOURCE_2 = 1061,
        IDC_SOURCE_4 = 1064,
        IDC_INPUT_2_LABEL = 1153,
        IDC_INPUT_3_LABEL = 1166,
        IDC_INPUT_4_LABEL = 1167,
        IDC_SOURCE_3 = 11057,
        IDC_HELP = 57670,
    };

    static constexpr int kMaxNameChars = 20;
    static constexpr int kMaxUnitsChars = 8;
    static constexpr const char* kUnconnected = "Unconnected";

    // The dialog of icon, whose record is record (neither owned).
    CIconDialog(IconRecord* record, int templateId, CDravexIcon* icon, QWidget* parent = nullptr);
    ~CIconDialog() override;

    int GetTemplateId() const { return m_TemplateId; }
    CDravexIcon* GetIcon() const { return m_pIcon; }

    // Which of the common fields the subclass shows; called from its constructor.
    void SetOptionalFields(bool showFirstSource, bool secondFlag, bool showUnits);

    // Moves the values into the controls (false) or takes them out (true);
    // false when a control refused its value.
    bool UpdateData(bool saveAndValidate);

    // Fills source field n (0 the first, 1 and up the second while it is
    // shown) with the name of the icon wired to that data input.
    void ShowSourceName(int n);
    // Show or hide an input's source field and rebuild the icon's inputs; for
    // the outputs (inputs false), show the second output and rebuild them.
    void EnableSecondConnector(bool inputs, bool show, std::uint32_t signalType);
    void EnableThirdInput(bool inputs, bool show, std::uint32_t signalType);
    void EnableFourthInput(bool inputs, bool show, std::uint32_t signalType);
    void EnableFourOutputs(bool four, std::uint32_t signalType);

    // A name or units text holds no double quote and no comma; else the
    // message, and false.
    bool ValidateText(const LoggerText& text);

    // The OK button (and Enter): checks, stores and closes; a refused entry
    // keeps the dialog open with nothing stored.
    void accept() override;
    void setVisible(bool visible) override;

protected:
    // Runs once, just before the dialog is first shown.
    virtual void OnInitDialog();
    virtual void DoDataExchange(bool saveAndValidate);
    // A subclass's own exchange refused a value (after the base's ran): OK stops.
    void NoteExchangeFailed() { m_ExchangeSucceeded = false; }
    // The subclass's own checks, after the controls were read; a refusal
    // shows its message and answers false.
    virtual bool ValidateEntries() { return true; }
    // Stores the subclass's values into the icon; runs only after every check passed.
    virtual void StoreEntries() {}
    // After a successful OK (stored, about to close) and after Cancel.
    virtual void OnClosing() {}
    void reject() override;

    // Limited to the logger's text: give them a text with SetLoggerText.
    QLineEdit* NameEdit() const { return m_NameEdit; }
    QLineEdit* UnitsEdit() const { return m_UnitsEdit; }
    // Source fields of inputs 1 to 4; labels of inputs 2 to 4.
    QLineEdit* SourceEdit(int input) const;
    QLabel* InputLabel(int input) const;

    CDravexIcon* m_pIcon;
    IconRecord* m_pRecord;
    LoggerText m_Name;
    QString m_Source[4];
    LoggerText m_Units;

    bool m_ShowFirstSource = false;
    bool m_SecondFlag = false;
    bool m_ShowUnits = false;
    bool m_SecondInput = false;
    bool m_ThirdInput = false;
    bool m_FourthInput = false;
    bool m_SecondOutput = false;
    bool m_FourOutputs = false;

private:
    bool SourceShown(int input) const;
    void ShowSourceField(int input, bool show);
    void FillSourceField(int input);
    void StoreNameAndUnits();

    int m_TemplateId;
    bool m_Initialised = false;
    bool m_ExchangeSucceeded = true;
    QLineEdit* m_NameEdit;
    QLineEdit* m_UnitsEdit;
    QLineEdit* m_SourceEdits[4];
    QLabel* m_InputLabels[3];
};
