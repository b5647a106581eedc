#pragma once
// The property dialogs of the board's outputs. Relays, LEDs, digital
// outputs and the +5 V share one dialog: the name, the input's source and
// what the output does while the logger is disabled (retain the last
// state, force it off or on); an LED also blinks or stays on while on, and
// a digital output of a VU-Vaze may follow its red LED. The analog outputs
// choose between floating, retaining the last voltage and 0 Vdc. OK stores
// nothing until every check passed.

#include "IconDialog.h"

#include <cstdint>
#include <functional>

class CEngDACIcon;
class CEngDigitalIcon;
class CEngLEDIcon;
class CEngRelayIcon;
class CEng5VoltIcon;
class IconPropertyDialogs;
class QGroupBox;

class CEngOutputIconDialog : public CIconDialog {
public:
    enum { IDD = 335 };
    enum ControlId {
        IDC_RETAIN = 1212,
        IDC_FORCE_OFF = 1213,
        IDC_FORCE_ON = 1214,
        IDC_BLINK = 1142,
        IDC_CONTINUOUS = 1143,
        IDC_BLINK_GROUP = 1367,
        IDC_LINK_TO_LED = 1588,
    };

    int HelpTopic() const { return m_HelpTopic; }

protected:
    // The dialog of an output whose byte 71 is behaviour, which OK hands to
    // store; blink: an LED's choice shows; link: the red LED link shows.
    CEngOutputIconDialog(CDravexIcon& icon, std::uint8_t behaviour, std::function<void(std::uint8_t)> store,
                         const QString& caption, int helpTopic, bool blink, bool link, QWidget* parent);

    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    const std::uint8_t m_Behaviour;
    const std::function<void(std::uint8_t)> m_Store;
    const QString m_Caption;
    const int m_HelpTopic;
    const bool m_ShowsBlink;
    const bool m_ShowsLink;
    int m_State = 0;  // 0 retain, 1 force off, 2 force on
    int m_Lit = 1;    // 0 blink, 1 continuously on
    bool m_Linked = false;
    QGroupBox* m_Special;
};

class CEngRelayIconDialog final : public CEngOutputIconDialog {
public:
    explicit CEngRelayIconDialog(CEngRelayIcon& icon, QWidget* parent = nullptr);
};

class CEngLEDIconDialog final : public CEngOutputIconDialog {
public:
    explicit CEngLEDIconDialog(CEngLEDIcon& icon, QWidget* parent = nullptr);
};

// The red LED link shows while a VU-Vaze is connected; on another logger
// OK clears it.
class CEngDigitalIconDialog final : public CEngOutputIconDialog {
public:
    explicit CEngDigitalIconDialog(CEngDigitalIcon& icon, QWidget* parent = nullptr);
};

class CEng5VoltIconDialog final : public CEngOutputIconDialog {
public:
    explicit CEng5VoltIconDialog(CEng5VoltIcon& icon, QWidget* parent = nullptr);
};

class CEngDACIconDialog final : public CIconDialog {
public:
    enum { IDD = 354 };
    enum ControlId { IDC_FLOAT = 1234, IDC_RETAIN_VOLTAGE = 1235, IDC_ZERO_VOLTS = 1236 };

    explicit CEngDACIconDialog(CEngDACIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CEngDACIcon& m_Icon;
    int m_Disabled = 0;  // bits 0-1; -1 for a stored 3, which no radio shows
};

// The dialogs a double click on a board output opens.
void RegisterEngOutputIconDialogs(IconPropertyDialogs& dialogs);
