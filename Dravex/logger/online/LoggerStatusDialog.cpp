/*
 * Shows the logger's state in read-only boxes and lets the user clear its error flags one at a
 * time. Opening the dialog sends a state request, and OnStateReply turns the answer into texts and
 * fills the boxes. A Clear button sends only its flag's bit; when the logger confirms, the state
 * is requested again, so what is shown comes from the logger and not from an assumption about the
 * clear. Errors and time-outs are reported in a box and leave the earlier contents in place.
 */
#include "LoggerStatusDialog.h"

#include "DialogHelpers.h"
#include "LoggerReply.h"
#include "LoggerState.h"
#include "LoggerStatusTexts.h"
#include "LoggerString.h"
#include "MainWindowHandle.h"
#include "ReplyErrors.h"
#include "ShellMessages.h"
#include "StatusBar.h"

#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Logger Status ");

// The upper boxes in the order of their control ids.
constexpr const char* kBoxLabels[] = {
    "Unit Name",         "Unit ID:",         "Version:",         "Logger Time:",
    "Program Name:",     "Program Description", "Log Memory Size:", "Log Memory Used:",
    "Net Memory Used:",  "Supply Voltage",   "Operational Mode:", "Lithium Battery State:",
};

// The net run-time error is shown, but its "Clear" button stays hidden.
constexpr std::uint32_t kHiddenClearBit = 0x0400;

QLineEdit* ReadOnlyBox(QWidget* parent, int id)
{
    auto* box = plat::ui::withControlId(new QLineEdit(parent), id);
    box->setReadOnly(true);
    box->setMinimumWidth(260);
    return box;
}

// The program's own texts of the record: ASCII.
QString Text(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CLoggerStatusDialog::CLoggerStatusDialog(QWidget* parent) : CCommsDialog(parent)
{
    setWindowTitle(kTitle);

    auto* upper = new QGridLayout;
    // One index ties together the control id, the label and, in OnStateReply, the text. A box
    // added or moved must change at the same position in kBoxLabels and in the array there, and
    // the ids must stay consecutive from IDC_UNIT_NAME.
    for (std::size_t i = 0; i < m_Boxes.size(); ++i) {
        m_Boxes[i] = ReadOnlyBox(this, IDC_UNIT_NAME + static_cast<int>(i));
        upper->addWidget(new QLabel(QString::fromLatin1(kBoxLabels[i]), this), static_cast<int>(i), 0);
        upper->addWidget(m_Boxes[i], static_cast<int>(i), 1);
    }

    auto* errors = new QGroupBox(QStringLiteral("Errors"), this);
    auto* errorGrid = new QGridLayout(errors);
    // Row i takes its label and bit from entry i of kStatusErrorFlags, and OnStateReply fills it
    // from the error text of the same index, so both must keep one order.
    for (int i = 0; i < kErrorCount; ++i) {
        const StatusErrorFlag& flag = kStatusErrorFlags[static_cast<std::size_t>(i)];
        m_ErrorBoxes[static_cast<std::size_t>(i)] = ReadOnlyBox(errors, IDC_FIRST_ERROR + i);
        auto* clear = plat::ui::withControlId(new QPushButton(QStringLiteral("Clear"), errors), IDC_FIRST_CLEAR + i);
        // Buttons in a Qt dialog are auto-default unless told otherwise; with that left on, Enter
        // on a focused Clear button would clear a flag instead of pressing Close.
        clear->setAutoDefault(false);
        const std::uint32_t bit = flag.bit;
        // The bit is captured by value, because the local variable is gone by the time the button
        // is pressed.
        connect(clear, &QPushButton::clicked, this, [this, bit] { OnClear(bit); });
        auto* label = new QLabel(QString::fromLatin1(flag.label), errors);
        errorGrid->addWidget(label, i, 0);
        errorGrid->addWidget(m_ErrorBoxes[static_cast<std::size_t>(i)], i, 1);
        errorGrid->addWidget(clear, i, 2);
        // The row is picked by its bit and not by its position, so reordering the table does not
        // hide the wrong button.
        if (bit == kHiddenClearBit)
            clear->hide();
    }

    const auto [close, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::CloseButton(IDC_CLOSE).Default(),
               plat::ui::HelpButton(IDC_HELP, [this] { OpenHelpFile(this, 0, kTitle); })});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(errors);
    layout->addLayout(buttons);
}

// Only sends the request; the boxes are filled when the reply arrives. OnFlagClearReply calls this
// again to refresh them.
void CLoggerStatusDialog::OnInitDialog()
{
    // A request that cannot go out leaves the boxes empty, as a time-out does.
    CxStateGet(GetCommsWindow());
}

void CLoggerStatusDialog::OnClear(std::uint32_t mask)
{
    // The reply reads the state anew.
    CxSFlagClr(GetCommsWindow(), mask);
}

void CLoggerStatusDialog::OnCommsReply(const CReplyMessage& reply)
{
    // An answer can still arrive after the dialog has ended, and must then neither fill boxes nor
    // open a message.
    if (IsEnded())
        return;
    switch (reply.m_MessageCode) {
    case TSM_STATEGET:
        OnStateReply(reply);
        break;
    case TSM_SFLAGCLR:
        OnFlagClearReply(reply);
        break;
    default:
        break;
    }
}

void CLoggerStatusDialog::ShowInsufficientData()
{
    plat::ui::messageBox(QStringLiteral("Reply with insufficient data received"),
                         QStringLiteral("Bad Reply From Logger"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
}

void CLoggerStatusDialog::OnStateReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        ShowRequestError(this, error.code, error.text);
        return;
    }
    // The payload is decoded as a whole before any box is written, so a bad reply cannot leave new
    // and old values mixed.
    const std::optional<LoggerState> state = LoggerState::FromPayload(ReplyPayload(reply));
    if (!state) {
        ShowInsufficientData();
        return;
    }
    const LoggerStatusTexts texts = ReadLoggerStatusTexts(*state);
    // Must hold at least as many texts as there are boxes, in the order of kBoxLabels, since the
    // loop below indexes it by box without a check. Names and descriptions go through
    // FromLoggerText; the texts made by the program are read as Latin-1.
    const QString upper[] = {FromLoggerText(texts.unitName),    FromLoggerText(texts.unitId),
                             Text(texts.version),               Text(texts.loggerTime),
                             FromLoggerText(texts.programName), FromLoggerText(texts.programDescription),
                             Text(texts.memorySize),            Text(texts.memoryUsed),
                             Text(texts.netMemoryUsed),         Text(texts.supplyVoltage),
                             Text(texts.mode),                  Text(texts.battery)};
    for (std::size_t i = 0; i < m_Boxes.size(); ++i)
        m_Boxes[i]->setText(upper[i]);
    for (std::size_t i = 0; i < m_ErrorBoxes.size(); ++i)
        m_ErrorBoxes[i]->setText(Text(texts.errors[i]));
    update();
}

void CLoggerStatusDialog::OnFlagClearReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        ShowRequestError(this, error.code, error.text);
        return;
    }
    // The confirmation of a clear is expected to carry no data. With a payload it is reported as a
    // bad reply and the state is not read again.
    if (!ReplyPayload(reply).empty()) {
        ShowInsufficientData();
        return;
    }
    OnInitDialog();
}

// Both arguments are ignored, so a lost state request and a lost clear are reported alike. The
// dialog stays open and sends nothing again by itself.
void CLoggerStatusDialog::OnCommsTimeout(std::uint16_t, std::uint16_t)
{
    if (IsEnded())
        return;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
}
