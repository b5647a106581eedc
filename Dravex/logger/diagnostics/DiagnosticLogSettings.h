#pragma once
// "Diagnostic Log Settings": the categories the logger's diagnostic log
// records (a 32-bit mask, one box a bit), started with a new choice on OK;
// the log can be cleared, and its files downloaded and viewed.
//
// OK writes configuration item 41 (the logger's bit-field word) with bit 0
// set and bit 1 clear before it starts the log. The word is read from the
// logger first, so that its other bits ("Force DTR", keeping the outputs
// during a reflash) stay as the logger holds them.

#include "CommsDialog.h"

#include <array>
#include <cstdint>
#include <functional>

class CFolderSettings;
class QCheckBox;
class QPushButton;

class CDiagnosticLogSettings final : public CCommsDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_FIRST_CATEGORY = 21,  // box 21 + n is bit n of the mask, n = 0 to 30
        IDC_LAST_CATEGORY = 51,
        IDC_ALWAYS = 52,
        IDC_NOTE = 1001,
        IDC_LOG_FILES = 1002,
        IDC_CLEAR_LOG = 1003,
        IDC_HELP = 57670,
    };
    enum Step {
        kStepIdle = 0,
        kStepQuerySent = 1,
        kStepItemReadSent = 2,  // configuration item 41 asked for
        kStepItemSent = 3,
        kStepStartSent = 4,
    };
    static constexpr int kCategoryCount = 31;
    static constexpr int kHelpTopic = 2101;

    // The folders of the files dialog it opens: the application's when none.
    explicit CDiagnosticLogSettings(QWidget* parent = nullptr, CFolderSettings* folders = nullptr);
    ~CDiagnosticLogSettings() override;

    int GetStep() const { return m_Step; }
    std::uint32_t GetMask() const { return m_Mask; }
    std::uint16_t GetItem41() const { return m_Item41; }

    void OnOK();
    void OnClearLog();
    void OnLogFiles();

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void OnInitDialog() override;
    void OnControlReply(const CReplyMessage& reply);
    void OnItemRead(const CReplyMessage& reply);
    void SendItem();
    void OnItemWritten();
    // An error reply ends the dialog as Cancel would.
    void Fail(const CReplyMessage& reply);

    CFolderSettings* m_Folders;
    std::uint32_t m_Mask = 0;
    std::uint16_t m_Item41 = 0;
    int m_Step = kStepIdle;

    std::array<QCheckBox*, kCategoryCount> m_Categories{};
    QCheckBox* m_Always;
    QPushButton* m_OkButton;
};

// Runs the settings dialog over parent, window-modal, with the folders its
// files dialog uses, and calls closed once it has ended (whichever way): the
// configuration reads item 41 again then.
// The dialog deletes itself; the answer is the dialog, for tests.
CDiagnosticLogSettings* RunDiagnosticLogSettings(QWidget* parent, CFolderSettings* folders = nullptr,
                                                 std::function<void()> closed = {});
