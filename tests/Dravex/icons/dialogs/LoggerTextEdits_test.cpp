// Every kind of edit of the icons' dialogs whose text the logger keeps:
// what a user types in the Windows-1252 code page goes into the record as
// its bytes and shows again as typed; a character the code page cannot hold
// is refused at the edit, whole, with a box naming it, and nothing changes.

#include "IconDialogTestSupport.h"

#include "AddressBookDialogs.h"
#include "CountIcon.h"
#include "CountIconDialog.h"
#include "DeltaIcon.h"
#include "DeltaIconDialog.h"
#include "EmailIcon.h"
#include "EmailIconDialog.h"
#include "EmailMessagePage.h"
#include "FTPIcon.h"
#include "FTPIconDialog.h"
#include "LCDtextIcon.h"
#include "LcdMessageEntryDialog.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "LogicIcons.h"
#include "MathIcon.h"
#include "MathIconDialog.h"
#include "ModbusServerIcon.h"
#include "ModbusServerIconDialog.h"
#include "Screenshot.h"
#include "TnoteIcon.h"
#include "TnoteIconDialog.h"
#include "TransferPages.h"

#include "plat/ui/ControlId.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

using dialogtest::Click;

namespace {

QString Shown(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A paste into whichever kind of edit the control is, at its end.
void PasteInto(QWidget* control, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->end(false);
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->moveCursor(QTextCursor::End);
        plain->insertPlainText(text);
    }
}

QString TextOf(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return plain->toPlainText();
    return QStringLiteral("<no edit>");
}

void Replace(QWidget* control, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->selectAll();
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->selectAll();
        plain->insertPlainText(text);
    }
}

class LoggerTextEdits : public icondialogtest::IconDialogTest {
protected:
    // The boxes told so far, once the edits' queued boxes have come.
    std::vector<plat::ui::MessageBoxRecorder::Box> Told()
    {
        QCoreApplication::sendPostedEvents();
        return boxes.boxes();
    }

    // Pastes each text the logger cannot keep into the control of a dialog
    // made anew: refused whole, told by name, the dialog's OK stores nothing
    // of it.
    void ExpectRefused(const char* what, const std::function<std::unique_ptr<QWidget>()>& open, int id)
    {
        for (const loggertext::TextCase& c : loggertext::kRefusedTexts) {
            SCOPED_TRACE(std::string(what) + " " + c.name);
            boxes.clear();
            std::unique_ptr<QWidget> dialog = open();
            QWidget* control = plat::ui::findControl(dialog.get(), id);
            ASSERT_NE(control, nullptr);
            const QString before = TextOf(control);
            PasteInto(control, Shown(c.utf8));
            EXPECT_EQ(TextOf(control), before);
            const auto told = Told();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].title, "Unacceptable Character");
            EXPECT_TRUE(told[0].text.contains(NameCharacter(c.refused)));
        }
    }
};

TEST_F(LoggerTextEdits, EachKindOfEditRefusesWhatTheLoggerCannotKeep)
{
    auto& note = net.Add<CTnoteIcon>(10, 10);
    auto& modbus = net.Add<CModbusServerIcon>(60, 10);
    auto& math = net.Add<CMathIcon>(110, 10);
    auto& ftp = net.Add<CFTPIcon>(160, 10);
    auto& mail = net.Add<CEmailIcon>(210, 10);
    auto& lcd = net.Add<CLCDtextIcon>(260, 10, CLCDtextIcon::kLatchedTypeId);
    LcdMessageArea area = lcd.MakeMessageArea(lcd.GetMessage());
    QString address;

    ExpectRefused("text note", [&] { return Open<CTnoteIconDialog>(note); }, CTnoteIconDialog::IDC_NOTE);
    ExpectRefused("Modbus note", [&] { return Open<CModbusServerIconDialog>(modbus); },
                  CModbusServerIconDialog::IDC_NOTE);
    ExpectRefused("math equation", [&] { return Open<CMathIconDialog>(math); }, CMathIconDialog::IDC_EQUATION);
    ExpectRefused("FTP server", [&] { return Open<CFTPIconDialog>(ftp); }, CFtpDestinationPage::IDC_SERVER);
    ExpectRefused("transfer file name", [&] { return Open<CFTPIconDialog>(ftp); }, CDataFilesPage::IDC_FILE_NAME);
    ExpectRefused("e-mail To", [&] { return Open<CEmailIconDialog>(mail); }, CEmailMessagePage::IDC_TO);
    ExpectRefused("e-mail message", [&] { return Open<CEmailIconDialog>(mail); }, CEmailMessagePage::IDC_MESSAGE);
    ExpectRefused("LCD message", [&] {
        auto entry = std::make_unique<CLcdMessageEntryDialog>(area);
        entry->show();
        return entry;
    }, CLcdMessageEntryDialog::IDC_MESSAGE);
    ExpectRefused("address book", [&] {
        auto add = std::make_unique<CAddAddressDialog>(address);
        add->show();
        return add;
    }, CAddAddressDialog::IDC_ADDRESS);
}

TEST_F(LoggerTextEdits, WhatIsTypedIsWhatTheRecordKeepsAndShowsAgain)
{
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        const QString typed = Shown(c.utf8);

        auto& note = net.Add<CTnoteIcon>(10, 10);
        {
            auto dialog = Open<CTnoteIconDialog>(note);
            Replace(dialogtest::Control<QPlainTextEdit>(*dialog, CTnoteIconDialog::IDC_NOTE), typed);
            Click(*dialog, CIconDialog::IDC_OK);
        }
        EXPECT_EQ(icondialogtest::ReadBack<CTnoteIcon>(note)->GetNote().Bytes(), c.bytes);
        {
            auto again = Open<CTnoteIconDialog>(note);
            EXPECT_EQ(TextOf(plat::ui::findControl(again.get(), CTnoteIconDialog::IDC_NOTE)), typed);
            if (std::string_view(c.name) == "Paris") {
                EXPECT_FALSE(SaveScreenshot(*again, QStringLiteral("text-note-logger-text")).isEmpty());
            }
        }

        auto& modbus = net.Add<CModbusServerIcon>(60, 10);
        {
            auto dialog = Open<CModbusServerIconDialog>(modbus);
            Replace(plat::ui::findControl(dialog.get(), CModbusServerIconDialog::IDC_NOTE), typed);
            Click(*dialog, CIconDialog::IDC_OK);
        }
        EXPECT_EQ(icondialogtest::ReadBack<CModbusServerIcon>(modbus)->GetNote().Bytes(), c.bytes);

        auto& ftp = net.Add<CFTPIcon>(160, 10);
        // File names of all characters, which the logger takes as they are.
        TransferSettings settings = ftp.GetTransferSettings();
        settings.flags = static_cast<std::uint16_t>((settings.flags & ~transfer::kNamesMask) | transfer::kNamesAll);
        settings.flags &= static_cast<std::uint16_t>(~transfer::kEraseAfter);
        ftp.SetTransferSettings(settings);
        {
            auto dialog = Open<CFTPIconDialog>(ftp);
            Replace(plat::ui::findControl(dialog.get(), CFtpDestinationPage::IDC_SERVER), typed);
            Replace(plat::ui::findControl(dialog.get(), CFtpDestinationPage::IDC_DIRECTORY), typed);
            dialog->GetSheet().SetActivePage(1);
            Replace(plat::ui::findControl(dialog.get(), CDataFilesPage::IDC_FILE_NAME), typed);
            Click(*dialog, CIconDialog::IDC_OK);
            EXPECT_FALSE(dialog->isVisible());
        }
        const std::unique_ptr<CFTPIcon> ftpBack = icondialogtest::ReadBack<CFTPIcon>(ftp);
        EXPECT_EQ(ftpBack->GetDestination().server.Bytes(), c.bytes);
        EXPECT_EQ(ftpBack->GetDestination().directory.Bytes(), c.bytes);
        EXPECT_EQ(ftpBack->GetTransferSettings().fileNameBase.Bytes(), c.bytes);
        {
            auto again = Open<CFTPIconDialog>(ftp);
            EXPECT_EQ(TextOf(plat::ui::findControl(again.get(), CFtpDestinationPage::IDC_SERVER)), typed);
        }

        auto& mail = net.Add<CEmailIcon>(210, 10);
        {
            auto dialog = Open<CEmailIconDialog>(mail);
            Replace(plat::ui::findControl(dialog.get(), CEmailMessagePage::IDC_SUBJECT), typed);
            Click(*dialog, CIconDialog::IDC_OK);
        }
        EXPECT_EQ(icondialogtest::ReadBack<CEmailIcon>(mail)->GetContent().subject.Bytes(), c.bytes);
    }
    EXPECT_TRUE(Told().empty());
}

TEST_F(LoggerTextEdits, TheFieldsThatNameAnIconShowItsNameAsTyped)
{
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        auto& source = net.Add<CNotIcon>(0, 0);
        source.SetName(LoggerText::FromLoggersOwnBytes(c.bytes));

        auto& count = *icondialogtest::Place<CCountIcon>(net, CCountIcon::kTimedPaletteTypeId);
        nettest::Wire(source, 0, count, CDravexIcon::kTriggerIndex);
        EXPECT_EQ(dialogtest::Text(*Open<CCountIconDialog>(count), CCountIconDialog::IDC_TRIGGER_SOURCE),
                  Shown(c.utf8));

        auto& delta = *icondialogtest::Place<CDeltaIcon>(net, CDeltaIcon::kPaletteTypeId);
        delta.GetRecord().trigger.sourceId = source.GetId();
        nettest::Wire(source, 0, delta, 0);
        auto deltaDialog = Open<CDeltaIconDialog>(delta);
        EXPECT_EQ(dialogtest::Text(*deltaDialog, CDeltaIconDialog::IDC_TRIGGER_SOURCE), Shown(c.utf8));
        EXPECT_EQ(dialogtest::Text(*deltaDialog, CIconDialog::IDC_SOURCE_1), Shown(c.utf8));
    }
}

}  // namespace
