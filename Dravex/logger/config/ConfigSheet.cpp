/*
 * Holds the configuration image and the pages that edit it, and moves values between settings
 * file, image and page controls. A read goes from the file to the image, then to the live link
 * flags, then to the controls; a save validates, commits the controls to the image and then writes
 * the image to the file in one transaction. Changing tabs commits the page being left before the
 * new one loads, so pages hand values on through the image. The list of unread passwords links
 * these paths: a read fills it, a save passes it to the writer and takes back the result, and a
 * send asks about it.
 */
#include "ConfigSheet.h"

#include "CalibrationPage.h"
#include "CommunicationPage.h"
#include "ConfigPage.h"
#include "LoggerString.h"
#include "LoggerSession.h"
#include "ModbusPage.h"
#include "ModemPage.h"
#include "NetworkPage.h"
#include "ProductionPage.h"
#include "SecretStore.h"
#include "SecretWipe.h"
#include "SettingsFileTransaction.h"
#include "SystemConfigPage.h"

#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/ui/MessageBox.h"

#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

// Shared by all sheets of the process, so the notice about passwords kept in the file comes once
// per run, not once per sheet or save.
bool g_toldSecretInFile = false;

std::int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(plat::clock().wallNow().time_since_epoch()).count();
}

// The keys the file lacks, then the texts it holds longer than the logger
// keeps them, then those the logger cannot keep at all, in one box.
QString ConfigSheetReadNotesText(const std::string& settingsFile, const ConfigReadNotes& notes)
{
    const QString file = QString::fromStdString(settingsFile);
    QString text;
    // The line break goes in front of a part only when one is already there, so a single part gets
    // no blank line before it.
    auto add = [&text](const QString& part) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += part;
    };
    if (!notes.missing.empty())
        add(QStringLiteral("In %1, cannot find: \n").arg(file) + QString::fromStdString(notes.missing));
    if (!notes.cut.empty())
        add(QStringLiteral("In %1, these texts are longer than the logger keeps and were shortened: \n").arg(file) +
            QString::fromStdString(notes.cut));
    if (!notes.refused.empty()) {
        // Built whole before it is added, so that the heading and its lines count as one part and
        // no extra break falls between them.
        QString refused = QStringLiteral("In %1, these texts hold a character the logger cannot keep and were not "
                                         "read: \n")
                              .arg(file);
        for (const RefusedSettingsText& r : notes.refused)
            refused += QStringLiteral(" %1 in section %2, %3 \n")
                           .arg(QString::fromStdString(r.key), QString::fromStdString(r.section),
                                NameCharacter(r.refused));
        add(refused);
    }
    return text;
}

// The texts a save left out of the file, in one box.
QString ConfigSheetUnwrittenText(const std::string& settingsFile, const std::vector<RefusedSettingsText>& unwritten)
{
    QString text = QStringLiteral("In %1, these texts hold a line break, which a settings file cannot hold, and were "
                                  "not written; everything else was: \n")
                       .arg(QString::fromStdString(settingsFile));
    for (const RefusedSettingsText& r : unwritten)
        text += QStringLiteral(" %1 in section %2, %3 \n")
                    .arg(QString::fromStdString(r.key), QString::fromStdString(r.section), NameCharacter(r.refused));
    return text;
}

// Why a password was not read, as the read's box, the field's hint and the
// question before a send tell it, the boxes naming the fields in list. The
// hint fits the field; the field's tip is the box naming it alone.
struct UnknownSecretWords {
    QString read;
    QString hint;
    QString send;
};

// The list comes from PasswordList, where each label ends its own line, so the sentence after it
// starts on a new line. The store may be null: the name is then empty, and the wording for NoStore
// does not use it.
UnknownSecretWords WordsFor(SecretUnknown why, const ISecretStore* store, const QString& file, const QString& list)
{
    const QString name = store ? QString::fromStdString(store->Name()) : QString();
    switch (why) {
    case SecretUnknown::NoAnswer:
        return {QStringLiteral("The %1 is locked or did not answer, so these passwords were not read and are not "
                               "shown: \n%2Saving keeps them as they are stored unless you type new ones.")
                    .arg(name, list),
                QStringLiteral("not read: the %1 is locked or did not answer").arg(name),
                QStringLiteral("The %1 did not answer when the file was read, so these passwords were not read: \n%2")
                    .arg(name, list)};
    case SecretUnknown::NotInStore:
        // The three values go in through one arg call, which replaces all markers in a single
        // pass; with chained calls, a %2 inside a file name would be taken for a marker.
        return {QStringLiteral("%1 says the %2 keeps these passwords, but it holds no copy of them (as when the "
                               "settings come from another computer, account or folder, or the keyring was made "
                               "anew), so they were not read and are not shown: \n%3Until another is typed, saving "
                               "leaves %1 saying the %2 keeps each; emptying its field does not change that. To "
                               "clear one, type any password, Save to File, then empty the field and Save to File "
                               "again.")
                    .arg(file, name, list),
                QStringLiteral("not read: the %1 holds no copy of it").arg(name),
                QStringLiteral("The %1 held no copy of these passwords when the file was read, so they were not "
                               "read: \n%2")
                    .arg(name, list)};
    // Breaks instead of returning, so that the return after the switch serves this reason and the
    // function ends in a return on every path.
    case SecretUnknown::NoStore: break;
    }
    return {QStringLiteral("These passwords are kept in a secret store, and this session has none running, so they "
                           "were not read and are not shown: \n%1Saving keeps them as they are stored unless you "
                           "type new ones.")
                .arg(list),
            QStringLiteral("not read: kept in a secret store, and this session has none"),
            QStringLiteral("These passwords are kept in a secret store, and this session had none running when the "
                           "file was read, so they were not read: \n%1")
                .arg(list)};
}

// The order in which the reasons are told, both in the boxes after a read and in the question
// before a send. A reason left out here would have its passwords go unmentioned in both.
constexpr SecretUnknown kUnknownSecretReasons[] = {SecretUnknown::NoAnswer, SecretUnknown::NotInStore,
                                                   SecretUnknown::NoStore};

// Those of the secrets not read for the one reason.
std::vector<SecretPlace> UnreadFor(const std::vector<SecretPlace>& unread, SecretUnknown why)
{
    std::vector<SecretPlace> places;
    std::copy_if(unread.begin(), unread.end(), std::back_inserter(places),
                 [why](const SecretPlace& p) { return p.why == why; });
    return places;
}

}  // namespace

CConfigSheet::CConfigSheet(CLoggerSession& session, ISecretStore* secrets, std::string settingsFile, QWidget* parent)
    : QTabWidget(parent), m_Session(session), m_Secrets(secrets), m_SettingsFile(std::move(settingsFile)),
      m_Window([this](plat::Message& m) { WindowProc(m); })
{
    // Must come before UpdateLinkFlags below, which takes the live flags from the image.
    m_Image.Reset(NowSeconds());
    // Decided once, from the logger type the session gives now; a later change of type does not
    // add or remove the three tabs.
    m_HasCommPages = session.GetLoggerType() == 0;

    // All seven pages are built for every logger type and only the tabs differ, so the page
    // accessors give a page even when it is not shown.
    m_SystemPage = new CSystemConfigPage(*this);
    m_CalibrationPage = new CCalibrationPage(*this);
    m_CommunicationPage = new CCommunicationPage(*this);
    m_NetworkPage = new CNetworkPage(*this);
    m_ModemPage = new CModemPage(*this);
    m_ProductionPage = new CProductionPage(*this);
    m_ModbusPage = new CModbusPage(*this);

    UpdateLinkFlags();
    // Connected before the first addTab because Qt makes the first tab current as it is added:
    // that signal runs OnCurrentChanged(0), which moves m_ActiveIndex from -1 to 0 and loads the
    // System page.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { OnCurrentChanged(index); });
    addTab(m_SystemPage, m_SystemPage->Title());
    addTab(m_CalibrationPage, m_CalibrationPage->Title());
    if (m_HasCommPages) {
        addTab(m_CommunicationPage, m_CommunicationPage->Title());
        addTab(m_NetworkPage, m_NetworkPage->Title());
        addTab(m_ModemPage, m_ModemPage->Title());
    }
    addTab(m_ProductionPage, m_ProductionPage->Title());
}

CConfigSheet::~CConfigSheet()
{
    // Goes first, so that no message can reach WindowProc while the pages are being deleted.
    m_Window.destroyWindow();
    // Pages never added to the tabs have no parent.
    for (CConfigPage* page : std::initializer_list<CConfigPage*>{m_CommunicationPage, m_NetworkPage, m_ModemPage,
                                                                  m_ModbusPage})
        if (!page->parent())
            delete page;
}

std::uint8_t* CConfigSheet::GetItemBuffer(int sending, int item, int* length)
{
    // The session's hardware bit table goes along by address on each call, so the image works with
    // the session's own table and not with a copy.
    return m_Image.GetItemBuffer(sending != 0, item, length, &m_Session.GetHardwareBitTable());
}

bool CConfigSheet::HasModbusPage() const
{
    // The tab itself is the record of the page's presence: indexOf gives -1 until AddModbusPage
    // has added it.
    return indexOf(m_ModbusPage) >= 0;
}

void CConfigSheet::AddModbusPage()
{
    // The check makes a second call harmless; without it, a repeated call would add the page again
    // and move its tab.
    if (!HasModbusPage())
        addTab(m_ModbusPage, m_ModbusPage->Title());
}

CConfigPage* CConfigSheet::PageAt(int index) const
{
    // An index outside the tabs gives a null widget, and the cast of null is null again.
    // OnCurrentChanged relies on this while m_ActiveIndex is still -1.
    return dynamic_cast<CConfigPage*>(widget(index));
}

CConfigPage* CConfigSheet::PageByTitle(const QString& title) const
{
    for (int i = 0; i < count(); ++i)
        if (CConfigPage* page = PageAt(i); page && page->Title() == title)
            return page;
    return nullptr;
}

std::vector<CConfigPage*> CConfigSheet::PresentPages(Order order) const
{
    // Absent pages enter the lists below as null and are erased at the end, so each order is
    // written out once for all logger types. For a logger of another type than 0 and without the
    // Modbus tab, system, calibration and production remain.
    CConfigPage* modbus = HasModbusPage() ? m_ModbusPage : nullptr;
    CConfigPage* communication = m_HasCommPages ? m_CommunicationPage : nullptr;
    CConfigPage* network = m_HasCommPages ? m_NetworkPage : nullptr;
    CConfigPage* modem = m_HasCommPages ? m_ModemPage : nullptr;
    std::vector<CConfigPage*> pages;
    // Validation takes Modbus and then Network before Communication, which decides the page the
    // user is shown first when several are wrong. Commit and Settings share the other order, which
    // also decides the order of sections in a read or a write.
    if (order == Order::Validate)
        pages = {m_SystemPage, m_CalibrationPage, modbus, network, communication, modem, m_ProductionPage};
    else
        pages = {m_SystemPage, m_CalibrationPage, communication, network, modem, modbus, m_ProductionPage};
    std::erase(pages, nullptr);
    return pages;
}

void CConfigSheet::ReadPagesFromSettings(int fromFile)
{
    if (fromFile) {
        ConfigReadNotes notes;
        bool failed = false;
        // One context serves all sections, so its unread list gathers the passwords of every page
        // before any box is shown.
        SecretContext secrets{m_Secrets, plat::resolveProfilePath(m_SettingsFile.c_str())};
        for (CConfigPage* page : PresentPages(Order::Settings)) {
            if (const auto section = page->Section()) {
                // Caught for each section, so that one that fails does not keep the later ones
                // from being read; the failure is told once, after the loop.
                try {
                    ReadConfigSection(*section, m_Image, notes, m_SettingsFile.c_str(), secrets);
                } catch (const std::exception&) {
                    failed = true;
                }
            }
        }
        // The image has just changed under the flags. They must follow before the pages below
        // refresh their enables, or the controls would show the link choices from before the read.
        UpdateLinkFlags();
        // Replaces the list of the read before, so a password that could be read this time is no
        // longer held as unknown.
        m_UnreadSecrets = secrets.unread;
        for (const SecretUnknown why : kUnknownSecretReasons)
            if (const auto unread = UnreadFor(m_UnreadSecrets, why); !unread.empty())
                plat::ui::messageBox(WordsFor(why, m_Secrets, SettingsFileName(), PasswordList(unread)).read,
                                     QStringLiteral("Configuration"), Buttons::Ok, Icon::Warning, this);
        // A failed section takes the place of the notes on missing, cut and refused texts, so only
        // one of these two boxes appears. The boxes on unread passwords have been shown by then in
        // either case.
        if (failed)
            plat::ui::messageBox(
                QStringLiteral("Warning: An error was encountered while reading\ndata from the settings file."),
                QStringLiteral("Read Configuration"), Buttons::Ok, Icon::Warning, this);
        else if (!notes.missing.empty() || !notes.cut.empty() || !notes.refused.empty())
            plat::ui::messageBox(ConfigSheetReadNotesText(m_SettingsFile, notes), QStringLiteral("Configuration"),
                                 Buttons::Ok, Icon::Warning, this);
    }
    // Runs without a file read too, and for every present page, not only the current one:
    // ValidatePages and SavePages later go through the controls of pages the user may not have
    // opened.
    for (CConfigPage* page : PresentPages(Order::Settings)) {
        page->LoadFromImage();
        page->RefreshEnables();
    }
    MarkUnreadSecrets();
}

void CConfigSheet::MarkUnreadSecrets()
{
    for (CConfigPage* page : PresentPages(Order::Settings))
        for (const PasswordField& password : page->PasswordFields()) {
            // Matched by item number, the one thing a password field and an unread entry have in
            // common.
            const auto unread = std::find_if(m_UnreadSecrets.begin(), m_UnreadSecrets.end(),
                                             [&password](const SecretPlace& p) { return p.item == password.item; });
            const bool listed = unread != m_UnreadSecrets.end();
            // A field not on the list gets empty words, which clears the hint and tip left from an
            // earlier read or save.
            const UnknownSecretWords words =
                listed ? WordsFor(unread->why, m_Secrets, SettingsFileName(), PasswordList({*unread}))
                       : UnknownSecretWords();
            password.edit->setPlaceholderText(words.hint);
            password.edit->setToolTip(words.read);
        }
}

QString CConfigSheet::PasswordList(const std::vector<SecretPlace>& places) const
{
    QString list;
    for (const SecretPlace& place : places)
        for (CConfigPage* page : PresentPages(Order::Settings))
            for (const PasswordField& password : page->PasswordFields())
                if (password.item == place.item)
                    list += QStringLiteral(" %1 \n").arg(password.label);
    return list;
}

bool CConfigSheet::ValidatePages()
{
    // Stops at the first page that refuses and brings it to the front. That switch runs
    // OnCurrentChanged like a click on the tab, so the page being left commits first and can hold
    // the sheet where it is.
    for (CConfigPage* page : PresentPages(Order::Validate))
        if (!page->Validate()) {
            setCurrentWidget(page);
            return false;
        }
    return true;
}

bool CConfigSheet::SavePages(int toFile)
{
    // All pages are checked before the first OnOK here. An OnOK can still refuse, and the pages
    // before it have then written to the image already, but the file is not touched.
    if (!ValidatePages())
        return false;
    const std::vector<CConfigPage*> pages = PresentPages(Order::Commit);
    for (CConfigPage* page : pages)
        if (!page->OnOK())
            return false;
    // With toFile 0 the save ends at the image and counts as done; WriteSections gets the pages in
    // the order they were committed.
    return !toFile || WriteSections(pages);
}

bool CConfigSheet::IsUnreadSecret(int item) const
{
    // Being on the list is not enough: the image goes in as well, so that a value given since the
    // read counts.
    return UnknownSecret(m_UnreadSecrets, m_Image, item) != nullptr;
}

bool CConfigSheet::AskToSendWithoutUnreadSecrets()
{
    // Filters out entries that have a value by now, so the question names only the passwords the
    // send would leave out. When none remain, no box is shown.
    std::vector<SecretPlace> unread;
    std::copy_if(m_UnreadSecrets.begin(), m_UnreadSecrets.end(), std::back_inserter(unread),
                 [this](const SecretPlace& p) { return IsUnreadSecret(p.item); });
    if (unread.empty())
        return true;
    QString why;
    for (const SecretUnknown reason : kUnknownSecretReasons)
        if (const auto places = UnreadFor(unread, reason); !places.empty())
            why += WordsFor(reason, m_Secrets, SettingsFileName(), PasswordList(places)).send;
    return plat::ui::messageBox(why + QStringLiteral("They are left out of the send, and the logger keeps its own. "
                                                     "Send the rest?"),
                                QStringLiteral("Send to Logger"), Buttons::OkCancel, Icon::Warning,
                                this) == plat::ui::Answer::Ok;
}

void CConfigSheet::TookLoggersItem(int item)
{
    // Does nothing for an item that is not listed, so it can be called for any item taken from the
    // logger. The field's hint stays until MarkUnreadSecrets runs next.
    std::erase_if(m_UnreadSecrets, [item](const SecretPlace& p) { return p.item == item; });
}

bool CConfigSheet::WriteSections(const std::vector<CConfigPage*>& pages)
{
    const QString file = QString::fromStdString(m_SettingsFile);
    // Gives back false after its box, so that each failure can tell the user and leave the method
    // in one statement.
    auto unable = [&](const QString& which, const QString& title) {
        plat::ui::messageBox(QStringLiteral("Unable to access %1").arg(which), title, Buttons::Ok, Icon::Warning,
                             this);
        return false;
    };
    // Every section lands in one replacement of the file: a failure part-way
    // leaves each page's section as it was.
    SettingsFileTransaction transaction(m_SettingsFile);
    if (!transaction.Begin())
        return unable(file, QStringLiteral("System Configuration"));
    // The context carries the path of the final file, although the sections below are written to
    // the transaction's working path.
    SecretContext secrets{m_Secrets, transaction.TargetPath()};
    // The writer works on a copy of the list. If the save fails before the commit, m_UnreadSecrets
    // still says what the last read left unknown.
    secrets.unread = m_UnreadSecrets;
    std::vector<RefusedSettingsText> unwritten;
    for (CConfigPage* page : pages) {
        const auto section = page->Section();
        if (section && !WriteConfigSection(*section, m_Image, transaction.WorkingPath().c_str(), secrets, unwritten))
            return unable(QStringLiteral("%1 (%2 page)").arg(file, page->Title()), page->WriteErrorTitle());
    }
    // Applies both to passwords newly put in the file and to those already kept there. It has to
    // precede Commit, which puts the replacement in place.
    if (secrets.storedInFile || secrets.keptInFile)
        transaction.RestrictToOwner();
    if (!transaction.Commit())
        return unable(file, QStringLiteral("System Configuration"));
    // Taken over only now that the file is replaced, and the fields are marked anew so that their
    // hints match the new list.
    m_UnreadSecrets = secrets.unread;
    MarkUnreadSecrets();
    // A warning only: texts left out because of a line break do not make the save fail.
    if (!unwritten.empty())
        plat::ui::messageBox(ConfigSheetUnwrittenText(m_SettingsFile, unwritten), QStringLiteral("Configuration"),
                             Buttons::Ok, Icon::Warning, this);
    if (secrets.storedInFile && !g_toldSecretInFile) {
        g_toldSecretInFile = true;
        plat::ui::messageBox(QStringLiteral("No secret store is available, so the passwords of the configuration "
                                            "are kept in %1, which only you can read.")
                                 .arg(QString::fromStdString(transaction.TargetPath())),
                             QStringLiteral("Configuration"), Buttons::Ok, Icon::Information, this);
    }
    if (!secrets.unsaved.empty()) {
        plat::ui::messageBox(QStringLiteral("The %1 is locked or did not answer, so these passwords may not have "
                                            "been saved; they were not put in %2 in its place, and everything else "
                                            "was saved: \n%3Save again once it is unlocked and answers.")
                                 .arg(QString::fromStdString(m_Secrets->Name()), file,
                                      PasswordList(secrets.unsaved)),
                             QStringLiteral("Configuration"), Buttons::Ok, Icon::Warning, this);
        // False here does not mean the file is unchanged: the commit has been made, and only the
        // listed passwords are in doubt. A caller must not take it as a save that was undone.
        return false;
    }
    return true;
}

void CConfigSheet::UpdateLinkFlags()
{
    // Only the exact value 1 counts as on; an image value of 2, for example, gives 0, so the flags
    // hold nothing but 0 or 1.
    liveEthernet = m_Image.enableEthernet == 1 ? 1 : 0;
    liveModem = m_Image.enableModem == 1 ? 1 : 0;
    liveDialup = m_Image.enableDialup == 1 ? 1 : 0;
}

void CConfigSheet::RefreshPages()
{
    for (int i = 0; i < count(); ++i)
        if (CConfigPage* page = PageAt(i))
            page->RefreshEnables();
}

void CConfigSheet::SetSystemItemsPresent(unsigned mask)
{
    m_SystemPage->SetItemsPresent(mask);
}

bool CConfigSheet::ActivatePage(int index)
{
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    // A page that refuses to be left switches the tabs back inside setCurrentIndex. With page 3
    // refusing, ActivatePage(4) finds the index at 3 again and answers false.
    return currentIndex() == index;
}

void CConfigSheet::OnCurrentChanged(int index)
{
    // Ignores the signal raised by the switch back below. Without this, the page that refused
    // would run OnSetActive, which by default reloads it from the image and would drop the text
    // the user still has to correct.
    if (m_SwitchingBack)
        return;
    if (CConfigPage* previous = PageAt(m_ActiveIndex); previous && index != m_ActiveIndex) {
        // Qt signals after the tab has changed, so a refusal cannot stop the change, only reverse
        // it. The commit also has to come before OnSetActive below, so that the new page loads an
        // image that holds the values just left.
        if (!previous->OnKillActive()) {
            m_SwitchingBack = true;
            setCurrentIndex(m_ActiveIndex);
            m_SwitchingBack = false;
            return;
        }
    }
    m_ActiveIndex = index;
    if (CConfigPage* page = PageAt(index))
        page->OnSetActive();
}

int CConfigSheet::OnActivatePageMessage(plat::WPARAM index)
{
    // An index past the last page activates nothing (no cut to a smaller int).
    if (index < static_cast<plat::WPARAM>(count()))
        ActivatePage(static_cast<int>(index));
    return 1;
}

void CConfigSheet::WindowProc(plat::Message& m)
{
    // Lets code that has only the handle from GetSafeHwnd change the page; other messages are left
    // alone.
    if (m.message == WM_CONFIG_ACTIVATE_PAGE)
        OnActivatePageMessage(m.wParam);
}
