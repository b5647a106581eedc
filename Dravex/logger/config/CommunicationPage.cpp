/*
 * Edits the logger's link switches, dial-up choice and retry settings in the configuration image.
 * Data reaches the image by two routes: the serial port, stay-connected and PPP boxes write to it
 * when clicked, while the link boxes, radio buttons and retry numbers wait for OnOK. Until then
 * the link and dial-up choices are mirrored in the sheet's live members. Each activation refills
 * the controls from the image and then applies the rules on which of them may be used together.
 */
#include "CommunicationPage.h"

#include "ConfigFields.h"
#include "ConfigSheet.h"
#include "NumberEdit.h"
#include "RangeChecks.h"

#include "plat/Window.h"
#include "plat/ui/ControlId.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace {

// The logger keeps the intervals in seconds in 16-bit items.
constexpr std::uint32_t kMaxMinutes = 1092;

// Makes a guarded whole-number field; the ranges are checked later, in CheckFields.
QLineEdit* NumberEdit(QWidget* parent, int id)
{
    auto* edit = withControlId(new QLineEdit(parent), id);
    GuardNumberEdit(edit, NumberForm::Whole, 10);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
    return edit;
}

}  // namespace

CCommunicationPage::CCommunicationPage(CConfigSheet& sheet) : CConfigPage(sheet, 460, QStringLiteral("Communication"))
{
    auto* links = new QGroupBox(QStringLiteral("Logger Links"), this);
    auto* linksLayout = new QGridLayout(links);
    m_Ethernet = withControlId(new QCheckBox(QStringLiteral("Enable Ethernet (network and/or cell modem)"), links),
                               IDC_ENABLE_ETHERNET);
    auto* ethernetSettings =
        withControlId(new QPushButton(QStringLiteral("Settings"), links), IDC_ETHERNET_SETTINGS);
    m_Modem = withControlId(new QCheckBox(QStringLiteral("Enable dial-up modem"), links), IDC_ENABLE_MODEM);
    auto* modemSettings = withControlId(new QPushButton(QStringLiteral("Settings"), links), IDC_MODEM_SETTINGS);
    m_AnswerOnly = withControlId(new QRadioButton(QStringLiteral("Answer only"), links), IDC_ANSWER_ONLY);
    m_DialOut =
        withControlId(new QRadioButton(QStringLiteral("Answer  AND  dial-out to ISP"), links), IDC_ANSWER_AND_DIAL_OUT);
    m_StayConnected = withControlId(
        new QCheckBox(QStringLiteral("Stay connected to ISP during logging session"), links), IDC_STAY_CONNECTED);
    m_DisablePppDialIn =
        withControlId(new QCheckBox(QStringLiteral("Disable PPP Dial In"), links), IDC_DISABLE_PPP_DIAL_IN);
    linksLayout->addWidget(m_Ethernet, 0, 0, 1, 2);
    linksLayout->addWidget(ethernetSettings, 0, 2);
    linksLayout->addWidget(m_Modem, 1, 0, 1, 2);
    linksLayout->addWidget(modemSettings, 1, 2);
    // The narrow first column indents the dial-up choices below the modem box they depend on.
    linksLayout->setColumnMinimumWidth(0, 20);
    linksLayout->addWidget(m_AnswerOnly, 2, 1);
    linksLayout->addWidget(m_DialOut, 3, 1);
    linksLayout->addWidget(m_StayConnected, 4, 1);
    linksLayout->addWidget(m_DisablePppDialIn, 5, 1);
    linksLayout->setColumnStretch(1, 1);

    // The edits are passed as references to the member pointers, so each call creates one group
    // and also fills in the two members that belong to it.
    auto retryGroup = [this](const QString& title, QLineEdit*& retries, int retriesId, QLineEdit*& minutes,
                             int minutesId) {
        auto* group = new QGroupBox(title, this);
        auto* layout = new QGridLayout(group);
        retries = NumberEdit(group, retriesId);
        minutes = NumberEdit(group, minutesId);
        layout->addWidget(new QLabel(QStringLiteral("Number of Retries:"), group), 0, 0);
        layout->addWidget(retries, 0, 1);
        layout->addWidget(new QLabel(QStringLiteral("Minutes between:"), group), 1, 0);
        layout->addWidget(minutes, 1, 1);
        layout->setColumnStretch(2, 1);
        return group;
    };
    auto* retries = new QHBoxLayout;
    retries->addWidget(retryGroup(QStringLiteral("Email"), m_EmailRetries, IDC_EMAIL_RETRIES, m_EmailMinutes,
                                  IDC_EMAIL_MINUTES));
    retries->addWidget(
        retryGroup(QStringLiteral("FTP"), m_FtpRetries, IDC_FTP_RETRIES, m_FtpMinutes, IDC_FTP_MINUTES));

    auto* serial = new QGroupBox(QStringLiteral("PC Serial Port"), this);
    auto* serialLayout = new QHBoxLayout(serial);
    m_ForceDtr = withControlId(new QCheckBox(QStringLiteral("Force DTR"), serial), IDC_FORCE_DTR);
    m_OptionalUse = withControlId(new QCheckBox(QStringLiteral("Enable Optional Use"), serial), IDC_OPTIONAL_USE);
    serialLayout->addWidget(m_ForceDtr);
    serialLayout->addWidget(m_OptionalUse);
    serialLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(links);
    layout->addLayout(retries);
    layout->addWidget(serial);
    layout->addStretch();

    // The handlers hang on clicked, which setChecked does not emit. Filling the controls from the
    // image therefore never writes back to the image or the live members.
    connect(m_Ethernet, &QCheckBox::clicked, this, [this] { OnLinkBoxes(); });
    connect(m_Modem, &QCheckBox::clicked, this, [this] { OnLinkBoxes(); });
    connect(m_AnswerOnly, &QRadioButton::clicked, this, [this] { OnDialupRadio(); });
    connect(m_DialOut, &QRadioButton::clicked, this, [this] { OnDialupRadio(); });
    connect(m_ForceDtr, &QCheckBox::clicked, this, [this](bool on) {
        std::uint16_t& bits = Image().bitField;
        // Only the DTR bit changes; the other bits of the shared field stay as they are. The casts
        // are needed because the bit operations yield int.
        bits = on ? static_cast<std::uint16_t>(bits | kForceDtrBit) : static_cast<std::uint16_t>(bits & ~kForceDtrBit);
    });
    connect(m_OptionalUse, &QCheckBox::clicked, this, [this](bool on) { Image().enableOptionalUse = on ? 1 : 0; });
    connect(m_StayConnected, &QCheckBox::clicked, this, [this](bool on) { Image().stayConnected = on ? 1 : 0; });
    connect(m_DisablePppDialIn, &QCheckBox::clicked, this,
            [this](bool on) { Image().disablePppDialIn = on ? 1 : 0; });
    connect(ethernetSettings, &QPushButton::clicked, this, [this] { OnSettings(kNetworkPageIndex); });
    connect(modemSettings, &QPushButton::clicked, this, [this] { OnSettings(kModemPageIndex); });

    UpdateControls();
}

// Intervals are held in seconds and shown as whole minutes, rounded down: 90 seconds appears as 1.
// CheckFields makes sure that this rounding does not reach the image for a field nobody edited.
void CCommunicationPage::LoadFromImage()
{
    const ConfigImage& image = Image();
    SetNumberField(m_EmailMinutes, image.EmailMinsBetween / 60u);
    SetNumberField(m_FtpMinutes, image.FTPinter / 60u);
    SetNumberField(m_EmailRetries, image.EmailRetries);
    SetNumberField(m_FtpRetries, image.FTPtry);
    m_Ethernet->setChecked(image.enableEthernet != 0);
    m_Modem->setChecked(image.enableModem != 0);
    (image.enableDialup != 0 ? m_DialOut : m_AnswerOnly)->setChecked(true);
    m_OptionalUse->setChecked(image.enableOptionalUse != 0);
}

// Refills every control from the image, so input that OnOK has not yet stored is replaced. The
// radio buttons are enabled here by the modem box alone; ShowLinks, run next by OnSetActive, adds
// the rule for both links being on.
void CCommunicationPage::UpdateControls()
{
    LoadFromImage();
    m_AnswerOnly->setEnabled(m_Modem->isChecked());
    m_DialOut->setEnabled(m_Modem->isChecked());
    UpdateStayConnected();
    const ConfigImage& image = Image();
    m_ForceDtr->setChecked((image.bitField & kForceDtrBit) != 0);
    m_StayConnected->setChecked(image.stayConnected != 0);
    m_DisablePppDialIn->setChecked(image.disablePppDialIn != 0);
}

// The order matters: ShowLinks reads the boxes that UpdateControls has just set. Passing false
// keeps the dial-up choice from the image.
void CCommunicationPage::OnSetActive()
{
    UpdateControls();
    ShowLinks(false);
}

// Gives 0 for answer only, 1 for dial-out and -1 when neither button is checked.
int CCommunicationPage::DialupIndex() const
{
    if (m_AnswerOnly->isChecked())
        return 0;
    return m_DialOut->isChecked() ? 1 : -1;
}

// Staying connected applies only to a modem that dials out. The box is merely disabled otherwise
// and keeps its tick, so the stored choice survives a switch to answer only and back.
void CCommunicationPage::UpdateStayConnected()
{
    m_StayConnected->setEnabled(m_Modem->isChecked() && DialupIndex() == 1);
}

void CCommunicationPage::OnLinkBoxes()
{
    ShowLinks(true);
}

// Copies the link boxes to the sheet and sets which dial-up choices are open. For example, with
// the modem on and dial-out chosen, ticking Ethernet moves the choice to answer only, sets
// liveDialup to 0 and disables the stay-connected box.
void CCommunicationPage::ShowLinks(bool clicked)
{
    CConfigSheet& sheet = Sheet();
    sheet.liveEthernet = m_Ethernet->isChecked() ? 1 : 0;
    sheet.liveModem = m_Modem->isChecked() ? 1 : 0;
    if (m_Ethernet->isChecked() && m_Modem->isChecked()) {
        // Both links on: the logger only answers. Shown, a logger's own
        // choice stays as it holds it until a link box is clicked.
        if (clicked) {
            // setChecked does not run OnDialupRadio, so liveDialup has to be set here as well.
            m_AnswerOnly->setChecked(true);
            sheet.liveDialup = 0;
        }
        m_AnswerOnly->setEnabled(true);
        m_DialOut->setEnabled(false);
    } else {
        m_AnswerOnly->setEnabled(m_Modem->isChecked());
        m_DialOut->setEnabled(m_Modem->isChecked());
    }
    // Has to come last, as it depends on the radio button that the branch above may have moved.
    UpdateStayConnected();
}

// Runs only on a user's click; the image itself gets the choice in OnOK.
void CCommunicationPage::OnDialupRadio()
{
    Sheet().liveDialup = DialupIndex() == 1 ? 1 : 0;
    UpdateStayConnected();
}

void CCommunicationPage::OnSettings(int pageIndex)
{
    // The sheet commits this page as it leaves it.
    if (Sheet().count() >= pageIndex)
        plat::postMessage(Sheet().GetSafeHwnd(), WM_CONFIG_ACTIVATE_PAGE, static_cast<plat::WPARAM>(pageIndex), 0);
}

// Collects the four retry values without touching the image. They start as the image's own values,
// and only edited fields replace them. The result is false as soon as one field cannot be read
// within its range.
bool CCommunicationPage::CheckFields(RetryFields& fields)
{
    const ConfigImage& image = Image();
    fields = {image.EmailMinsBetween, image.EmailRetries, image.FTPinter, image.FTPtry};
    // The page shows whole minutes: an interval left as shown keeps its seconds.
    const auto take = [this](QLineEdit* edit, std::uint32_t maximum, const QString& name, std::uint32_t unit,
                             std::uint32_t& value) {
        if (!FieldEdited(edit))
            return true;
        const std::optional<std::int64_t> typed =
            ReadWholeField(edit->text(), 0, maximum, ConfigurationRange(name, NoNumberWords::Range), this);
        if (!typed)
            return false;
        // Minutes are turned into seconds with a unit of 60, retry counts pass with 1. The highest
        // interval, 1092 minutes, gives 65520 seconds and still fits 16 bits; 1093 would give
        // 65580 and overflow.
        value = static_cast<std::uint32_t>(*typed) * unit;
        return true;
    };
    // The && chain stops at the first field that fails, so the fields after it are not read.
    return take(m_EmailMinutes, kMaxMinutes, QStringLiteral("Minutes Between Email Retries"), 60,
                fields.emailSeconds) &&
           take(m_EmailRetries, 65535, QStringLiteral("Number of Email Retries"), 1, fields.emailRetries) &&
           take(m_FtpMinutes, kMaxMinutes, QStringLiteral("Minutes Between FTP Retries"), 60, fields.ftpSeconds) &&
           take(m_FtpRetries, 65535, QStringLiteral("Number of FTP Retries"), 1, fields.ftpRetries);
}

// Runs the same checks as OnOK but throws the values away, so the image stays unchanged.
bool CCommunicationPage::Validate()
{
    RetryFields fields;
    return CheckFields(fields);
}

// Stores nothing unless all four numbers are good, so the image never holds half of the page's
// retry settings. The casts to 16 bits lose nothing: unedited values came from the image and
// edited ones were limited in CheckFields.
bool CCommunicationPage::OnOK()
{
    RetryFields fields;
    if (!CheckFields(fields))
        return false;
    ConfigImage& image = Image();
    image.EmailMinsBetween = static_cast<std::uint16_t>(fields.emailSeconds);
    image.EmailRetries = static_cast<std::uint16_t>(fields.emailRetries);
    image.FTPinter = static_cast<std::uint16_t>(fields.ftpSeconds);
    image.FTPtry = static_cast<std::uint16_t>(fields.ftpRetries);
    image.enableOptionalUse = m_OptionalUse->isChecked() ? 1 : 0;
    image.enableEthernet = m_Ethernet->isChecked() ? 1 : 0;
    image.enableModem = m_Modem->isChecked() ? 1 : 0;
    image.enableDialup = DialupIndex() != 0 ? 1 : 0;
    return true;
}
