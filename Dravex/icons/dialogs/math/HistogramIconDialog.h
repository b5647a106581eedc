#pragma once
// "Histogram": the X bins and range with the bin width they give, when the
// data is output (after a number of samples, or upon the trigger pulse
// when the trigger input is wired) and cleared. The Y settings of the
// record are kept, never shown.

#include "HistogramIcon.h"
#include "IconDialog.h"

#include <cstdint>

class IconPropertyDialogs;
class QLabel;

class CHistogramIconDialog final : public CIconDialog {
public:
    enum { IDD = 305 };
    enum ControlId {
        IDC_OUTPUT_ON_DISABLE = 21,
        IDC_CLEAR_ON_ENABLE = 22,
        IDC_CLEAR_AFTER_OUTPUT = 23,
        IDC_X_BINS = 1064,
        IDC_Y_BINS = 1068,
        IDC_SWAPPED = 1076,
        IDC_X_MINIMUM = 1231,
        IDC_X_MAXIMUM = 1232,
        IDC_Y_MINIMUM = 1229,
        IDC_Y_MAXIMUM = 1230,
        IDC_SAMPLES = 1233,
        IDC_MODE = 1335,
        IDC_X_TITLE = 1336,
        IDC_Y_TITLE = 1337,
        IDC_SAMPLES_LABEL = 1338,
        IDC_OUTPUT_TEXT = 1339,
        IDC_X_WIDTH = 1340,
        IDC_Y_WIDTH = 1341,
        IDC_TRIGGER_SOURCE = IDC_SOURCE_3,
    };
    static constexpr const char* kTitle = "Histogram";

    explicit CHistogramIconDialog(CHistogramIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    struct Dimension {
        std::uint32_t bins = 0;
        float minimum = 0.0f;
        float maximum = 0.0f;
    };
    // Checks one dimension into its width text; false with the message there.
    bool Validate(Dimension& dimension, bool rows);
    void OnLeaveEdit(bool rows);

    CHistogramIcon& m_Icon;
    Dimension m_X;
    Dimension m_Y;
    std::uint32_t m_Samples = 0;
    bool m_Checks[3] = {};
    bool m_Opened = false;
    QLabel* m_XWidth;
    QLabel* m_YWidth;
    QLabel* m_Swapped;
};

// The dialog of the histogram icons read from net files.
void RegisterHistogramIconDialog(IconPropertyDialogs& dialogs);
