#pragma once
// "R-S Flip Flop": edge- or level-based operation, the level (or edge) of
// SET and RESET that acts, and the output forced when both are asserted.
// OK sets those four bits and leaves the others as they were.

#include "TwoInputIconDialog.h"

#include <cstdint>

class CFlipFlopIcon;
class CLatchIcon;
class IconPropertyDialogs;

class CFlipFlopIconDialog final : public CTwoInputIconDialog {
public:
    enum { IDD = 362 };
    enum ControlId {
        IDC_SET_HIGH = 1435,
        IDC_RESET_HIGH = 1436,
        IDC_BOTH_HIGH = 1437,
        IDC_SET_LOW = 1438,
        IDC_RESET_LOW = 1439,
        IDC_BOTH_LOW = 1440,
        IDC_LEVEL_BASED = 1487,
        IDC_EDGE_BASED = 1488,
        IDC_SET_VERB = 1489,
        IDC_RESET_VERB = 1490,
    };

    explicit CFlipFlopIconDialog(CFlipFlopIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    void ShowVerbs();

    CFlipFlopIcon& m_Icon;
    // Radio indices: 0 the first button of each group.
    int m_Operation = 1;  // edge, level
    int m_Set = 0;        // HIGH, LOW
    int m_Reset = 0;
    int m_Both = 1;
};

// "Clocked Latch": the input's state passes to the output upon a trigger
// pulse. Its ON/OFF choice is never shown; OK writes it back as read.
class CLatchIconDialog final : public CIconDialog {
public:
    enum { IDD = 312 };
    enum ControlId {
        IDC_ON = 11070,
        IDC_OFF = 11071,
    };

    explicit CLatchIconDialog(CLatchIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CLatchIcon& m_Icon;
    int m_State = 0;  // ON, OFF
};

// The dialogs a double click on a flip-flop or a latch opens.
void RegisterFlipFlopIconDialogs(IconPropertyDialogs& dialogs);
