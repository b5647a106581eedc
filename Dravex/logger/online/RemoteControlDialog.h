#pragma once
// "Remote Control Options...": the running net's remote constants and
// remote switches, read from the logger in parts, edited in an option tree
// and sent back switches first. "Remote Control Values Updated." comes once
// every request of a sending has gone out and been acknowledged. A value is
// a number field's: shown and read as every number field of the program
// shows and reads it (NumberEdit.h).

#include "CommsDialog.h"
#include "RemoteIconReplies.h"

#include "plat/ui/TreeOptionsCtrl.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLoggerSession;

// One remote constant or switch and its tree items.
struct CRemoteControlItem {
    plat::ui::HTREEITEM m_hItem = nullptr;   // the constant or switch, by name
    plat::ui::HTREEITEM m_hValue = nullptr;  // a constant's value, edited in place
    plat::ui::HTREEITEM m_hLow = nullptr;    // a switch's buttons
    plat::ui::HTREEITEM m_hHigh = nullptr;
    int m_State = 0;  // a switch's: 1 high, 0 low
    float m_Value = 0.0f;
    int m_PendingState = 0;  // what was last sent
    float m_PendingValue = 0.0f;
    std::uint16_t m_IconId = 0;
    LoggerText m_Name;
};

class CRemoteControlDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_CLOSE = 2,
        IDC_TREE = 1001,
        IDC_SEND = 1002,
        IDC_HELP = 57670,
    };

    explicit CRemoteControlDialog(const CLoggerSession& session, QWidget* parent = nullptr);
    ~CRemoteControlDialog() override;

    plat::ui::CTreeOptionsCtrl& Tree() const { return *m_Tree; }
    const std::vector<std::unique_ptr<CRemoteControlItem>>& Constants() const { return m_Constants; }
    const std::vector<std::unique_ptr<CRemoteControlItem>>& Switches() const { return m_Switches; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void OnInitDialog() override;
    bool RequestList(const RemoteIconData& data);
    void OnListReply(const CReplyMessage& reply);
    // A refused or malformed part ends the listing with the error box.
    void EndListingWithError(std::uint16_t code, const QString& text);
    void OnValueReply(const CReplyMessage& reply);
    void BuildTree();
    void OnSend();
    // The constants' texts as values; false, with a message naming the
    // first one a number field refuses and why, when one is refused.
    bool ReadConstants(std::vector<float>& values);
    bool SendValue(CRemoteControlItem& item, const RemoteIconData& data);
    void ShowUnableToSend();

    const CLoggerSession& m_Session;
    std::vector<std::unique_ptr<CRemoteControlItem>> m_Constants;
    std::vector<std::unique_ptr<CRemoteControlItem>> m_Switches;
    // The requests of the current sending and their 6-byte acknowledgements.
    int m_SentCount = 0;
    int m_AckCount = 0;
    bool m_SendFailed = false;
    bool m_ReadingList = false;
    plat::ui::CTreeOptionsCtrl* m_Tree;
};
