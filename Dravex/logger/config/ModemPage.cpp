/*
 * Edits the modem's ring count, init string and scripts, along with the ISP account and dial-out
 * timeout, all held in the configuration image. The constructor builds the fields and fills them
 * from the image; typed values go back only in OnOK, once the numbers and then the texts have
 * passed. Modem and dial-up are not switched on here: OnSetActive copies both states from the
 * sheet into the image, where they decide which controls are enabled and how strictly CheckFields
 * reads the numbers.
 */
#include "ModemPage.h"

#include "ConfigFields.h"
#include "ConfigSheet.h"
#include "LoggerTextEdit.h"
#include "NumberEdit.h"
#include "RangeChecks.h"
#include "SecretWipe.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace {

// The logger keeps the dial-out timeout in seconds in a 16-bit item.
constexpr std::uint32_t kModemPageMaxMinutes = 1092;

}  // namespace

CModemPage::CModemPage(CConfigSheet& sheet) : CConfigPage(sheet, 349, QStringLiteral("Modem"))
{
    auto caption = [this](const QString& text, int id) { return withControlId(new QLabel(text, this), id); };
    // Registers each edit in m_TextEdits with its item and name; LoadFromImage and OnOK walk that
    // list, so a text field made without this helper would be neither filled nor stored. The typed
    // length is limited to what ConfigTypedChars gives for the item.
    auto textEdit = [this](int id, int item, const QString& name) {
        auto* edit = withControlId(new QLineEdit(this), id);
        LimitLoggerText(edit, static_cast<int>(ConfigTypedChars(item)));
        m_TextEdits.push_back({edit, item, name});
        return edit;
    };
    auto numberEdit = [this](int id) {
        auto* edit = withControlId(new QLineEdit(this), id);
        GuardNumberEdit(edit, NumberForm::Whole, 10);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
        return edit;
    };

    m_DisabledNote = withControlId(new QLabel(QStringLiteral("Disabled on Communication Tab"), this),
                                   IDC_DISABLED_NOTE);
    QFont bold = m_DisabledNote->font();
    bold.setBold(true);
    m_DisabledNote->setFont(bold);

    auto* isp = new QGroupBox(QStringLiteral("ISP Account"), this);
    auto* ispLayout = new QGridLayout(isp);
    m_Phone = textEdit(IDC_PHONE, kItemIspPhone, QStringLiteral("Phone #"));
    m_UserName = textEdit(IDC_USER_NAME, kItemIspUserName, QStringLiteral("User name"));
    m_Password = textEdit(IDC_PASSWORD, kItemIspPassword, QStringLiteral("Password"));
    m_Password->setEchoMode(QLineEdit::Password);
    m_DialOutMinutes = numberEdit(IDC_DIAL_OUT_MINUTES);
    QLabel* phoneCaption = caption(QStringLiteral("Phone #:"), 1398);
    QLabel* userCaption = caption(QStringLiteral("User name:"), 1399);
    QLabel* passwordCaption = caption(QStringLiteral("Password:"), 1400);
    QLabel* timeoutCaption = caption(QStringLiteral("Dial-out timeout:"), 1402);
    QLabel* timeoutUnit = caption(QStringLiteral("minutes"), 1404);
    ispLayout->addWidget(phoneCaption, 0, 0);
    ispLayout->addWidget(m_Phone, 0, 1, 1, 2);
    ispLayout->addWidget(userCaption, 1, 0);
    ispLayout->addWidget(m_UserName, 1, 1, 1, 2);
    ispLayout->addWidget(passwordCaption, 2, 0);
    ispLayout->addWidget(m_Password, 2, 1, 1, 2);
    ispLayout->addWidget(timeoutCaption, 3, 0);
    ispLayout->addWidget(m_DialOutMinutes, 3, 1);
    ispLayout->addWidget(timeoutUnit, 3, 2);
    ispLayout->setColumnStretch(2, 1);

    auto* answer = new QHBoxLayout;
    m_Rings = numberEdit(IDC_RINGS);
    QLabel* ringsCaption = caption(QStringLiteral("Answer after:"), 1401);
    QLabel* ringsUnit = caption(QStringLiteral("rings"), 1403);
    answer->addWidget(ringsCaption);
    answer->addWidget(m_Rings);
    answer->addWidget(ringsUnit);
    answer->addStretch();

    m_InitGroup = new QGroupBox(QStringLiteral("Modem Initialization"), this);
    auto* initLayout = new QVBoxLayout(m_InitGroup);
    QLabel* initCaption = caption(QStringLiteral("Custom modem initialization string:"), 1409);
    m_InitString = textEdit(IDC_INIT_STRING, kItemModemInitString, QStringLiteral("Custom modem initialization string"));
    initLayout->addWidget(initCaption);
    initLayout->addWidget(m_InitString);

    // The scripts are kept from a read to a send; the logger's own serve.
    m_OriginateScript = textEdit(IDC_ORIGINATE_SCRIPT, kItemOriginateScript, QStringLiteral("Originate"));
    m_AnswerScript = textEdit(IDC_ANSWER_SCRIPT, kItemAnswerScript, QStringLiteral("Answer"));
    m_PagerScript = textEdit(IDC_PAGER_SCRIPT, kItemPagerScript, QStringLiteral("Pager"));
    QLabel* originateCaption = caption(QStringLiteral("Originate"), 1405);
    QLabel* answerCaption = caption(QStringLiteral("Answer"), 1406);
    QLabel* pagerCaption = caption(QStringLiteral("Pager"), 1407);
    // Hidden edits stay in m_TextEdits, so their texts are still loaded, checked and stored with
    // the visible ones. They are in no layout, so showing them would also mean placing them.
    for (QWidget* hidden : {static_cast<QWidget*>(m_OriginateScript), static_cast<QWidget*>(m_AnswerScript),
                            static_cast<QWidget*>(m_PagerScript), static_cast<QWidget*>(originateCaption),
                            static_cast<QWidget*>(answerCaption), static_cast<QWidget*>(pagerCaption)})
        hidden->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_DisabledNote);
    layout->addWidget(isp);
    layout->addLayout(answer);
    layout->addWidget(m_InitGroup);
    layout->addStretch();

    // Two lists because the conditions differ: these controls need the modem alone, the ISP
    // account ones need dial-up as well. The captions are listed too, so that they grey out with
    // their fields.
    m_ModemControls = {m_OriginateScript, m_AnswerScript, m_PagerScript, m_Rings, m_InitString, m_InitGroup,
                       ringsCaption,      ringsUnit,      originateCaption, answerCaption, pagerCaption, initCaption};
    m_DialOutControls = {m_Phone,        m_UserName,      m_Password,      m_DialOutMinutes, phoneCaption,
                         userCaption,    passwordCaption, timeoutCaption,  timeoutUnit};

    // Needs every edit to exist already. The enable flags used next are those the image holds now;
    // OnSetActive replaces them with the sheet's.
    LoadFromImage();
    UpdateEnables();
}

void CModemPage::LoadFromImage()
{
    const ConfigImage& image = Image();
    for (const TextEdit& text : m_TextEdits)
        SetLoggerText(text.edit, image.Text(text.item));
    SetNumberField(m_Rings, image.ansAfterRings);
    // Division drops the odd seconds, and anything under a minute shows as 1, the least the field
    // accepts while the modem is on: 90 seconds shows 1, 150 shows 2, and 0 or 45 shows 1.
    const std::uint32_t minutes = image.dialOutTimeout / 60u;
    SetNumberField(m_DialOutMinutes, minutes == 0 ? 1 : minutes);
}

void CModemPage::OnSetActive()
{
    LoadFromImage();
    ConfigImage& image = Image();
    // Only a live value of exactly 1 counts as on; any other becomes 0. Both flags must be in the
    // image before UpdateEnables, which reads them from there, as CheckFields does later.
    image.enableModem = Sheet().liveModem == 1 ? 1 : 0;
    image.enableDialup = Sheet().liveDialup == 1 ? 1 : 0;
    UpdateEnables();
}

void CModemPage::UpdateEnables()
{
    const ConfigImage& image = Image();
    const bool modem = image.enableModem != 0;
    // Dial-up without the modem counts as off, so the ISP fields stay grey even if the image has
    // dial-up set.
    const bool dialOut = modem && image.enableDialup != 0;
    m_DisabledNote->setVisible(!modem);
    for (QWidget* w : m_ModemControls)
        w->setEnabled(modem);
    for (QWidget* w : m_DialOutControls)
        w->setEnabled(dialOut);
}

// Works out the ring count and the timeout in seconds without writing the image. Both results
// start as the stored values and change only for an edited field, so 90 seconds shown as 1 minute
// stays 90 if untouched, while typing 2 gives 120. False means an edited number was refused while
// the modem is on.
bool CModemPage::CheckFields(std::uint32_t& rings, std::uint32_t& seconds)
{
    const ConfigImage& image = Image();
    rings = image.ansAfterRings;
    seconds = image.dialOutTimeout;
    const bool ringsEdited = FieldEdited(m_Rings);
    // The page shows whole minutes: a time-out left as shown keeps its seconds.
    const bool minutesEdited = FieldEdited(m_DialOutMinutes);
    if (image.enableModem == 0) {
        // Unchecked: a field that would not fit its item keeps the item's value.
        const std::optional<std::int64_t> typedRings = ReadWholeText(m_Rings->text(), 0, 65535);
        if (ringsEdited && typedRings)
            rings = static_cast<std::uint32_t>(*typedRings);
        // Zero is accepted here, though not while the modem is on. The upper limit keeps the
        // seconds within 16 bits: 1092 minutes is 65520, but 1093 would be 65580, past 65535.
        const std::optional<std::int64_t> typedMinutes = ReadWholeText(m_DialOutMinutes->text(), 0, kModemPageMaxMinutes);
        if (minutesEdited && typedMinutes)
            seconds = static_cast<std::uint32_t>(*typedMinutes) * 60;
        return true;
    }
    // Zero rings is allowed only with dial-up enabled; with the modem alone the count must be at
    // least 1.
    const std::uint32_t fewestRings = image.enableDialup != 0 ? 0 : 1;
    if (ringsEdited) {
        const std::optional<std::int64_t> typed =
            ReadWholeField(m_Rings->text(), fewestRings, 65535,
                           ConfigurationRange(QStringLiteral("Answer after ___ Rings"), NoNumberWords::Range), this);
        if (!typed)
            return false;
        rings = static_cast<std::uint32_t>(*typed);
    }
    // From here an edited timeout must be 1 to 1092 minutes, even when dial-up is off and its
    // field is grey.
    if (!minutesEdited)
        return true;
    const std::optional<std::int64_t> typed =
        ReadWholeField(m_DialOutMinutes->text(), 1, kModemPageMaxMinutes,
                       ConfigurationRange(QStringLiteral("Dial-out timeout"), NoNumberWords::Range), this);
    if (!typed)
        return false;
    seconds = static_cast<std::uint32_t>(*typed) * 60;
    return true;
}

// Checks the numbers alone and discards the results, so the image is unchanged. The texts are
// first checked in OnOK.
bool CModemPage::Validate()
{
    std::uint32_t rings = 0;
    std::uint32_t seconds = 0;
    return CheckFields(rings, seconds);
}

// Commits the page in two stages: everything that can be refused is read into locals first, then
// the image is written. A false return therefore leaves both numbers and all texts in the image as
// they were.
bool CModemPage::OnOK()
{
    std::uint32_t rings = 0;
    std::uint32_t seconds = 0;
    if (!CheckFields(rings, seconds))
        return false;
    // Every text first: a refused one commits nothing. Room for all at once,
    // so that no copy of the password is left in a buffer the vector gives
    // up; the copies here go wiped.
    std::vector<LoggerText> texts;
    texts.reserve(m_TextEdits.size());
    // Runs on the refusal path too, when texts may be shorter than m_TextEdits, so the loop is
    // bounded by texts. It finds the password by its item, relying on both vectors having the same
    // order.
    const auto wipePassword = [&] {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (m_TextEdits[i].item == kItemIspPassword)
                WipeSecret(texts[i]);
    };
    for (const TextEdit& edit : m_TextEdits) {
        std::optional<LoggerText> text = TypedLoggerText(edit.edit->text(), edit.edit);
        if (!text) {
            wipePassword();
            return false;
        }
        texts.push_back(std::move(*text));
    }
    ConfigImage& image = Image();
    image.ansAfterRings = static_cast<std::uint16_t>(rings);
    // The narrowing loses nothing: the value is either the stored one or at most 1092 * 60 =
    // 65520.
    image.dialOutTimeout = static_cast<std::uint16_t>(seconds);
    // Index i pairs each checked text with its edit, so texts must hold one entry per edit, in the
    // same order, by this point.
    for (std::size_t i = 0; i < m_TextEdits.size(); ++i)
        StoreText(m_TextEdits[i].item, texts[i], m_TextEdits[i].name);
    wipePassword();
    return true;
}
