/*
 * Builds the calibration dialog and carries its requests to the logger and their answers back. A
 * button sends a request and returns; the answer comes later to OnCommsReply or OnCommsTimeout,
 * where m_Test sees to the test commands and the rest is taken as configuration items. Reading the
 * reference takes two halves, OnReadReferenceMeter before the logger's answer and ReadReference
 * after it. Both leave their result in the edit and in m_bReferenceFailed, which OnSendReference
 * checks before it sends.
 */
#include "MiniCalDialog.h"

#include "FactoryLog.h"
#include "FactoryPageWindow.h"
#include "FactoryReplies.h"
#include "MainWindowHandle.h"
#include "MiniCalItems.h"
#include "NumberEdit.h"
#include "ReplyErrors.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>

namespace {

// The logger connects its 2.5 V reference to the meter's terminals.
constexpr std::uint16_t kMiniReferenceTest = 0x1401;
// CxCfSet's flag for these items.
constexpr std::uint8_t kMiniCalSetFlag = 1;

const char* const kRefCalNames[] = {"Cal Ref low", "Cal Ref med", "Cal Ref high"};

QLineEdit* MiniCalEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    plat::ui::setControlId(edit, id);
    edit->setMinimumWidth(90);
    return edit;
}

QPushButton* MiniCalButton(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    plat::ui::setControlId(button, id);
    // Qt makes a push button in a dialog auto-default unless told otherwise, and Enter in an edit
    // could then press a Send or a Read Meter.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CMiniCalDialog::CMiniCalDialog(CLoggerSession* session, QWidget* parent)
    : CCommsDialog(parent), m_pSession(session), m_Test(session, this), m_Log(CreateFactoryLog(IDC_LOG))
{
    setWindowTitle(QStringLiteral("VU-Vaze Calibration"));
    // With the dialog as its owner, closing it during a reading ends the wait, which ReadReference
    // sees as GivenUp.
    m_Meter.SetOwner(this);

    auto* reference = new QGroupBox(QStringLiteral("2.5V Reference"), this);
    auto* referenceGrid = new QGridLayout(reference);
    referenceGrid->addWidget(new QLabel(QStringLiteral("2.5v Ref"), reference), 0, 0);
    m_Reference = MiniCalEdit(IDC_REFERENCE, reference);
    // What the operator types is a value, whatever a reading left there.
    connect(m_Reference, &QLineEdit::textEdited, this, [this] { m_bReferenceFailed = false; });
    referenceGrid->addWidget(m_Reference, 0, 1);
    auto* readReference = MiniCalButton("Read Meter", IDC_READ_REFERENCE_METER, reference);
    connect(readReference, &QPushButton::clicked, this, [this] { OnReadReferenceMeter(); });
    referenceGrid->addWidget(readReference, 0, 2);
    auto* sendReference = MiniCalButton("Send", IDC_SEND_REFERENCE, reference);
    connect(sendReference, &QPushButton::clicked, this, [this] { OnSendReference(); });
    referenceGrid->addWidget(sendReference, 1, 2);

    // The group's title is the product's own spelling.
    auto* refCal = new QGroupBox(QStringLiteral("Refernce Calibration"), this);
    auto* refCalGrid = new QGridLayout(refCal);
    // The control ids run on from the first of each kind, so the enum's order must stay low, med,
    // high: for i = 2 the edit gets 1012, IDC_CAL_REF_HIGH, and its button 1609.
    for (int i = 0; i < 3; ++i) {
        refCalGrid->addWidget(new QLabel(QString::fromLatin1(kRefCalNames[i]), refCal), i, 0);
        m_RefCal[static_cast<std::size_t>(i)] = MiniCalEdit(IDC_CAL_REF_LOW + i, refCal);
        refCalGrid->addWidget(m_RefCal[static_cast<std::size_t>(i)], i, 1);
        // These three read nothing.
        refCalGrid->addWidget(MiniCalButton("Read Meter", IDC_READ_REF_CAL_METER_FIRST + i, refCal), i, 2);
    }
    auto* sendRefCal = MiniCalButton("Send", IDC_SEND_REF_CAL, refCal);
    connect(sendRefCal, &QPushButton::clicked, this, [this] { OnSendReferenceCal(); });
    refCalGrid->addWidget(sendRefCal, 3, 2);

    // The resistor and divider values are carried, not sent.
    auto* resistors = new QGroupBox(QStringLiteral("Resistors"), this);
    auto* resistorGrid = new QGridLayout(resistors);
    for (int i = 0; i < 4; ++i) {
        resistorGrid->addWidget(new QLabel(QStringLiteral("Shunt %1").arg(i + 1), resistors), i, 0);
        resistorGrid->addWidget(MiniCalEdit(IDC_SHUNT_FIRST + i, resistors), i, 1);
        resistorGrid->addWidget(MiniCalButton("Read Meter", IDC_READ_SHUNT_METER_FIRST + i, resistors), i, 2);
    }
    resistorGrid->addWidget(MiniCalButton("Send", IDC_SEND_RESISTORS, resistors), 4, 2);

    auto* dividers = new QGroupBox(QStringLiteral("Dividers"), this);
    auto* dividerGrid = new QGridLayout(dividers);
    // The letter and the id both follow i: the last row, i = 3, is "30V Divider D" with id 1009.
    for (int i = 0; i < 4; ++i) {
        dividerGrid->addWidget(
            new QLabel(QStringLiteral("30V Divider %1").arg(QChar(QLatin1Char(static_cast<char>('A' + i)))), dividers),
            i, 0);
        dividerGrid->addWidget(MiniCalEdit(IDC_DIVIDER_FIRST + i, dividers), i, 1);
    }
    dividerGrid->addWidget(MiniCalButton("Send", IDC_SEND_DIVIDERS, dividers), 4, 1, Qt::AlignRight);

    auto* groups = new QGridLayout;
    groups->addWidget(reference, 0, 0);
    groups->addWidget(refCal, 1, 0);
    groups->addWidget(resistors, 0, 1, 2, 1);
    groups->addWidget(dividers, 0, 2, 2, 1);

    auto* actions = new QHBoxLayout;
    auto* readLogger = MiniCalButton("Read Logger", IDC_READ_LOGGER, this);
    connect(readLogger, &QPushButton::clicked, this, [this] { OnReadLogger(); });
    auto* clearTrace = MiniCalButton("Clear Trace", IDC_CLEAR_TRACE, this);
    connect(clearTrace, &QPushButton::clicked, this, [this] { OnClearTrace(); });
    // OK is kept from being the default button, so that Enter after typing a value does not press
    // it.
    const auto [ok, cancel] = plat::ui::MakeDialogButtons(
        this, {plat::ui::OkButton(1).Default(false).AutoDefault(false), plat::ui::CancelButton(2).AutoDefault(false)});
    actions->addWidget(readLogger);
    actions->addWidget(clearTrace);
    actions->addStretch();
    actions->addWidget(ok);
    actions->addWidget(cancel);

    // The log was created in the initializer list with no parent named; from here on the dialog
    // owns it and deletes it.
    m_Log->setParent(this);
    m_Log->setMinimumHeight(160);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_Log, 1);
    layout->addLayout(actions);
}

// The first half of a reading: it has the logger connect its reference and returns without
// waiting. ReadReference runs from the acknowledgement. A second press before the answer queues a
// command of its own, with its own reading.
void CMiniCalDialog::OnReadReferenceMeter()
{
    // Without a meter the logger is not asked for its reference.
    if (!m_Meter.Ready()) {
        m_Reference->setText(DoubleFieldText(0.0));
        // Marks the 0 just written as no measurement, so that OnSendReference refuses it until the
        // operator types a value or another press replaces it.
        m_bReferenceFailed = true;
        return;
    }
    // Not taken, the press has no reading: whatever the edit held is not
    // this press's, and goes.
    m_Test.Send(GetCommsWindow(), kMiniReferenceTest, [this] { ReadReference(); },
                [this] {
                    // An empty edit holds no failed 0, so the flag is dropped together with the
                    // text.
                    m_Reference->clear();
                    m_bReferenceFailed = false;
                });
}

// The second half of a reading, run once the reference is on the terminals. A wait given up
// returns before the edit and the flag are touched, since the window is closing and both keep what
// they had.
void CMiniCalDialog::ReadReference()
{
    const bool setUp = m_Meter.SetupMeterVolts() == 0;
    if (m_Meter.GivenUp())
        return;
    // A set-up that failed and said so ends the step: the reading would only
    // say it again. Otherwise a failed reading is told by the reading.
    double reading = 0;
    // Starts as failed for the path that skips the reading: after a set-up whose failure was told,
    // the edit gets 0 and the flag is set, just as after a reading that failed. Only a reading
    // that was taken can clear it.
    bool failed = true;
    if (setUp || !m_Meter.FailureTold()) {
        reading = m_Meter.ReadMeter(QStringLiteral("2.5V Reference, Read Meter"));
        if (m_Meter.GivenUp())
            return;
        failed = m_Meter.ReadingFailed();
    }
    // Written as the 0 it counts as, and never sent as a reference.
    m_Reference->setText(DoubleFieldText(reading));
    // setText does not emit textEdited, so writing the reading does not run the handler that
    // clears this flag; only the operator's typing does.
    m_bReferenceFailed = failed;
}

void CMiniCalDialog::RefuseValue(const QString& text)
{
    plat::ui::messageBox(text, QStringLiteral("Calibration"), plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
}

void CMiniCalDialog::RefuseText(const char* name, const QLineEdit* edit, const QString& refusal)
{
    // One arg call fills the three markers in a single pass, so a "%3" typed by the operator is
    // shown as typed. Chained calls would put the refusal in its place.
    RefuseValue(QStringLiteral("%1 was not taken: \"%2\".\n\n%3\n\nNothing was sent.")
                    .arg(QLatin1String(name), edit->text(), refusal));
}

// The way out for the dialog's item requests. False means that the request did not go out and that
// the operator has been told, so a caller need only stop.
bool CMiniCalDialog::Send(const std::function<int()>& request)
{
    return SendFactoryRequest(m_pSession, this, request);
}

// Checks in turn that the edit holds no failed 0, that its text is a number and that the number is
// in range. The first check that fails shows its box and ends the press, so CxCfSet is reached
// only with a value that passed them all.
void CMiniCalDialog::OnSendReference()
{
    if (m_bReferenceFailed) {
        RefuseValue(QStringLiteral("Nothing was sent: the 0 of a failed meter reading stands in 2.5v Ref.\n\n"
                                   "Read the meter again, or type the value."));
        return;
    }
    QString refusal;
    const std::optional<double> volts = ReadNumberText(m_Reference->text(), &refusal);
    if (!volts) {
        RefuseText("2.5v Ref", m_Reference, refusal);
        return;
    }
    // Cut to 16 bits, a reference of 6.5536 V or more would reach the
    // logger as a wrong small one; it is refused instead.
    const std::optional<std::uint16_t> value = MiniReferenceValue(*volts);
    if (!value) {
        RefuseValue(QStringLiteral("2.5v Ref must be a number of volts from 0 to 6.5535; nothing was sent."));
        return;
    }
    // A variable of its own, because CxCfSet takes an address and a size: the item goes out as the
    // two bytes of this value, in the machine's byte order.
    const std::uint16_t reference = *value;
    Send([&] { return CxCfSet(GetCommsWindow(), kMiniCalSetFlag, kMiniReferenceItem, &reference, sizeof reference); });
}

// Sends the three values as one item or not at all. They are all read before anything goes out, so
// a refusal at "Cal Ref med" leaves the logger's low value alone, and "Cal Ref high" is not looked
// at until the next press.
void CMiniCalDialog::OnSendReferenceCal()
{
    std::array<float, 3> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        QString refusal;
        const std::optional<float> value = ReadFloatText(m_RefCal[i]->text(), &refusal);
        if (!value) {
            RefuseText(kRefCalNames[i], m_RefCal[i], refusal);
            return;
        }
        values[i] = *value;
    }
    const auto bytes = MiniReferenceCalBytes(values[0], values[1], values[2]);
    Send([&] {
        return CxCfSet(GetCommsWindow(), kMiniCalSetFlag, kMiniReferenceCalItem, bytes.data(),
                       static_cast<int>(bytes.size()));
    });
}

void CMiniCalDialog::OnReadLogger()
{
    // Cleared at each press and shared by its two items: when both answers are unusable, the first
    // shows the box and the second finds the flag set.
    m_bReadErrorTold = false;
    // One box when the link is down, not one per item.
    if (Send([&] { return CxCfGet(GetCommsWindow(), kMiniReferenceItem); }))
        Send([&] { return CxCfGet(GetCommsWindow(), kMiniReferenceCalItem); });
}

void CMiniCalDialog::OnClearTrace()
{
    m_Log->selectAll();
    m_Log->clear();
}

void CMiniCalDialog::ShowReadError()
{
    if (m_bReadErrorTold)
        return;
    // Set before the box opens, because the box handles events while it is up: the other item's
    // unusable answer may arrive under it and must not open a second one.
    m_bReadErrorTold = true;
    plat::ui::messageBox(QStringLiteral("Error"), QStringLiteral("Error Retrieving Serial Number"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
}

// The item number in the answer decides how its value is decoded, so nothing here depends on which
// request is answered first. Values go to the log only, and the edits keep what the operator has
// in them. An item that is neither of the two passes without a line or a box.
void CMiniCalDialog::OnItemRead(const CReplyMessage& reply)
{
    const std::optional<FactoryItemReply> item =
        ReadFactoryItemReply(std::span<const std::uint8_t>(reply.m_pData, reply.m_DataSize));
    if (!item) {
        // Not even the item's number: what was asked for did not come.
        ShowReadError();
        return;
    }
    if (item->item == kMiniReferenceItem) {
        const std::optional<double> reference = ReadMiniReference(item->value);
        if (reference)
            AppendLogLine(m_Log, QString::asprintf("2.5vCal Reference  = %f", *reference));
        else
            ShowReadError();
    } else if (item->item == kMiniReferenceCalItem) {
        const std::optional<std::array<float, 3>> values = ReadMiniReferenceCal(item->value);
        if (values)
            AppendLogLine(m_Log, QString::asprintf("low=%f  med=%f  hi=%f", double{(*values)[0]},
                                                   double{(*values)[1]}, double{(*values)[2]}));
        else
            ShowReadError();
    }
}

// The test commands come first: m_Test takes every TSM_HTEST reply, refusals included, and shows
// their box itself. What is left is the answer to an item read or written; other codes are
// ignored.
void CMiniCalDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || m_Test.OnReply(reply))
        return;
    if (reply.m_MessageCode != kItemReadReply && reply.m_MessageCode != kItemWrittenReply)
        return;
    if (reply.IsErrorReply()) {
        ShowReplyError(this, reply);
        return;
    }
    if (reply.m_MessageCode == kItemReadReply)
        OnItemRead(reply);
    else
        AppendLogLine(m_Log, QStringLiteral("Cal Info Sent"));
}

void CMiniCalDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, 0);
    SetStatus(QStringLiteral("Timeout"), 0);
    ReportCommsTimeout(code, TimeoutReport::Box, this);
    // Comes after the report, so that the operator is told of the time-out before the reference's
    // edit is emptied. For an item's code OnTimeout does nothing, and the report is all that
    // happens.
    m_Test.OnTimeout(code);
}
