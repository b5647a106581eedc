// The colour button: its messages to the dialog, in order, for each way a
// choice ends; its drawing; its data exchange; a popup that cannot be made.

#include "ColorButton.h"
#include "ColorPopup.h"
#include "DialogTestSupport.h"
#include "Screenshot.h"

#include "plat/ui/DataExchange.h"

#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace tsc;
using dialogtest::app;
using dialogtest::SendKey;

// Clicks a colour button inside a dialog that records its messages, ends the popup in different
// ways and compares the exact message sequence and the button's colour. Opening sends the
// drop-down message, highlighting a cell sends a preview, and closing sends close-up followed by
// OK or cancel. A closed popup is deleted through a deferred delete, and with no event loop
// running the tests flush those events themselves. m_choosers stands in for the system colour
// dialog, which cancels unless a colour was scripted.
constexpr COLORREF kOrange = 0x002068FF;  // table entry 9
constexpr COLORREF kRed = 0x000000FF;     // table entry 16
// Given to the button in SetUp; it comes back in each message and is how the data exchange finds
// the button.
constexpr int kButtonId = 2047;

// All three fields take part in the comparison, so a right message with a wrong colour or id fails
// too.
struct Message {
    int message;
    COLORREF colour;
    int id;
    bool operator==(const Message&) const = default;
};

// GoogleTest prints failed comparisons with this. The stream goes back to decimal before the id,
// which would otherwise come out in hex.
std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "{" << m.message << ", " << std::hex << m.colour << std::dec << ", " << m.id << "}";
}

// The button's parent and the receiver of its messages; they are kept in the order they arrive.
class RecordingDialog : public QDialog, public CColorMessageTarget {
public:
    void OnColorMessage(int message, COLORREF colour, int controlId) override
    {
        messages.push_back({message, colour, controlId});
    }
    std::vector<Message> messages;
};

class ColorButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        m_dialog = std::make_unique<RecordingDialog>();
        auto* layout = new QVBoxLayout(m_dialog.get());
        m_button = new CColorButton(m_dialog.get());
        plat::ui::setControlId(m_button, kButtonId);
        layout->addWidget(m_button);
        m_dialog->resize(120, 60);
        m_dialog->show();
    }
    // The popup is closed while button and dialog still exist, then the dialog goes with its
    // button, and last the deferred deletes run, so that no popup is left over for the next test.
    void TearDown() override
    {
        if (CColorPopup* p = m_button->Popup())
            p->close();
        m_dialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns one. Callers may therefore get null after a failure.
    CColorPopup* Open()
    {
        m_button->click();
        CColorPopup* popup = m_button->Popup();
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(m_button->IsPopupOpen());
        return popup;
    }
    // The messages after the drop-down.
    std::vector<Message> After(std::size_t from = 1) const
    {
        // At least `from` messages must have been recorded, or the range would begin past its end.
        // The default of 1 skips the drop-down, which has to be the first message in the list.
        return {m_dialog->messages.begin() + static_cast<std::ptrdiff_t>(from), m_dialog->messages.end()};
    }

    std::unique_ptr<RecordingDialog> m_dialog;
    // Owned by the dialog as its parent, so it dangles once m_dialog is reset.
    CColorButton* m_button;
    ChooserRecorder m_choosers;
};

TEST_F(ColorButtonTest, StartsAutomaticWithTheTextsOfTheCells)
{
    EXPECT_EQ(m_button->GetColor(), CLR_DEFAULT);
    EXPECT_EQ(m_button->DefaultText(), "Automatic");
    EXPECT_EQ(m_button->CustomText(), "More Colors...");
    EXPECT_FALSE(m_button->GetTrackSelection());
    EXPECT_FALSE(m_button->IsPopupOpen());
}

TEST_F(ColorButtonTest, ChoosingAColourSendsCloseUpOkAndTheChangeInThatOrder)
{
    m_button->SetColor(kOrange);
    CColorPopup* popup = Open();
    // A single message after opening also shows that SetColor itself sent none.
    ASSERT_EQ(m_dialog->messages.size(), 1u);
    EXPECT_EQ(m_dialog->messages[0], (Message{WM_COLOR_DROPDOWN, kOrange, kButtonId}));
    EXPECT_EQ(popup->ChosenCell(), 9);

    // The highlight sends the first SELCHANGE as a preview. The last one, after SELENDOK, is the
    // real change from orange to red.
    popup->HighlightCell(16);
    SendKey(popup, Qt::Key_Return);
    EXPECT_EQ(After(), (std::vector<Message>{{WM_COLOR_SELCHANGE, kRed, kButtonId},
                                             {WM_COLOR_CLOSEUP, kRed, kButtonId},
                                             {WM_COLOR_SELENDOK, kRed, kButtonId},
                                             {WM_COLOR_SELCHANGE, kRed, kButtonId}}));
    EXPECT_EQ(m_button->GetColor(), kRed);
    EXPECT_FALSE(m_button->IsPopupOpen());
    // Runs the popup's pending delete, after which the button must no longer point to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_button->Popup(), nullptr);
}

TEST_F(ColorButtonTest, ChoosingTheColourItHasSendsNoChange)
{
    m_button->SetColor(kOrange);
    CColorPopup* popup = Open();
    // Highlighting still sends its preview although the colour is the same; only the closing
    // SELCHANGE is left out.
    popup->HighlightCell(9);
    SendKey(popup, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(After(), (std::vector<Message>{{WM_COLOR_SELCHANGE, kOrange, kButtonId},
                                             {WM_COLOR_CLOSEUP, kOrange, kButtonId},
                                             {WM_COLOR_SELENDOK, kOrange, kButtonId}}));
}

TEST_F(ColorButtonTest, EveryCancelGivesBackTheColourThePopupWasOpenedWith)
{
    const std::vector<std::pair<const char*, std::function<void(CColorPopup*)>>> ways{
        {"Escape", [](CColorPopup* p) { SendKey(p, Qt::Key_Escape); }},
        {"release outside",
         [](CColorPopup* p) {
             // geometry() is in screen coordinates, so the point 30 pixels beyond the corner is
             // mapped back into the popup's own for the event.
             const QPoint outside = p->geometry().bottomRight() + QPoint(30, 30);
             QMouseEvent release(QEvent::MouseButtonRelease, p->mapFromGlobal(outside), outside, Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(p, &release);
         }},
        {"another application", [](CColorPopup*) { emit qApp->applicationStateChanged(Qt::ApplicationInactive); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        // Clears the previous round before opening, so that the drop-down is the first message
        // again and After() skips the right one.
        m_dialog->messages.clear();
        m_button->SetColor(kOrange);
        CColorPopup* popup = Open();
        popup->HighlightCell(16);  // previewed, not chosen
        cancel(popup);
        // The preview carries red, but close-up and cancel already carry the orange the popup was
        // opened with.
        EXPECT_EQ(After(), (std::vector<Message>{{WM_COLOR_SELCHANGE, kRed, kButtonId},
                                                 {WM_COLOR_CLOSEUP, kOrange, kButtonId},
                                                 {WM_COLOR_SELENDCANCEL, kOrange, kButtonId}}));
        EXPECT_EQ(m_button->GetColor(), kOrange);
        EXPECT_FALSE(m_button->IsPopupOpen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_button->Popup(), nullptr);
    }
}

TEST_F(ColorButtonTest, AReleaseInsideThePopupChoosesTheCellUnderIt)
{
    CColorPopup* popup = Open();
    const QPoint at = popup->CellRect(13).center();
    // The move comes first, as with a real mouse, and makes the cell under the pointer current
    // before the release chooses it.
    QMouseEvent move(QEvent::MouseMove, at, popup->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at, popup->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &release);
    EXPECT_EQ(m_button->GetColor(), 0x00FF0000u);  // "Blue"
    EXPECT_EQ(m_dialog->messages.back().message, WM_COLOR_SELCHANGE);
}

TEST_F(ColorButtonTest, MoreColorsAsksTheSystemDialogWithTheInitialColourAndItsCancelCancelsAll)
{
    m_button->SetColor(kOrange);
    {
        CColorPopup* popup = Open();
        popup->HighlightCell(CColorPopup::kCustomCell);
        SendKey(popup, Qt::Key_Return);  // the script is empty: the dialog is cancelled
        // One request shows the system dialog was really asked, and its starting colour is the
        // button's orange.
        ASSERT_EQ(m_choosers.ColorRequests().size(), 1u);
        EXPECT_EQ(ColorRefFromColor(m_choosers.ColorRequests()[0]), kOrange);
        EXPECT_EQ(m_dialog->messages.back(), (Message{WM_COLOR_SELENDCANCEL, kOrange, kButtonId}));
        EXPECT_EQ(m_button->GetColor(), kOrange);
    }
    // The cancelled popup has to be gone before the button is opened a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_choosers.ScriptColor(QColor(1, 2, 3));
    CColorPopup* popup = Open();
    popup->HighlightCell(CColorPopup::kCustomCell);
    SendKey(popup, Qt::Key_Return);
    // Red is the low byte, so the colour 1, 2, 3 reads backwards as 0x00030201.
    EXPECT_EQ(m_button->GetColor(), 0x00030201u);
    EXPECT_EQ(m_dialog->messages.back(), (Message{WM_COLOR_SELCHANGE, 0x00030201u, kButtonId}));
}

TEST_F(ColorButtonTest, LosingTheApplicationWhileTheSystemDialogIsOpenKeepsThePopupUntilTheDialogEnds)
{
    m_button->SetColor(kOrange);
    CColorPopup* popup = Open();
    // A QPointer turns null when its object is deleted, so it can tell whether the popup is still
    // there.
    QPointer<CColorPopup> alive(popup);
    m_choosers.ScriptColor(QColor(1, 2, 3));
    // Runs while the system dialog is open. The button already counts the popup as closed, but the
    // object must survive, because the chosen colour still has to pass through it when the dialog
    // ends.
    m_choosers.WhileColorDialogOpen([&] {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        EXPECT_FALSE(alive.isNull());
        EXPECT_FALSE(m_button->IsPopupOpen());
    });
    popup->HighlightCell(CColorPopup::kCustomCell);
    SendKey(popup, Qt::Key_Return);
    EXPECT_EQ(m_button->GetColor(), 0x00030201u);
}

TEST_F(ColorButtonTest, TrackSelectionTakesEveryPreview)
{
    m_button->SetTrackSelection(true);
    m_button->SetColor(kOrange);
    CColorPopup* popup = Open();
    popup->HighlightCell(16);
    // With tracking on, the preview is the button's colour at once, before anything is chosen;
    // Escape must still bring back orange.
    EXPECT_EQ(m_button->GetColor(), kRed);
    SendKey(popup, Qt::Key_Escape);
    EXPECT_EQ(m_button->GetColor(), kOrange);
}

TEST_F(ColorButtonTest, WithoutAParentDialogNothingIsSentAndNothingBreaks)
{
    CColorButton alone;
    alone.show();
    alone.click();
    ASSERT_NE(alone.Popup(), nullptr);
    alone.Popup()->HighlightCell(0);
    SendKey(alone.Popup(), Qt::Key_Return);
    EXPECT_EQ(alone.GetColor(), 0u);
    // Deletes the closed popup while its button still exists; `alone` is destroyed only at the end
    // of the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A popup whose window cannot be made, counting its own end.
class FailingPopup : public CColorPopup {
public:
    // The counter is held by reference and belongs to the button, so the popup must be destroyed
    // before the button is.
    explicit FailingPopup(int& destroyed) : m_destroyed(destroyed) {}
    ~FailingPopup() override { ++m_destroyed; }
    bool Create(QPoint, COLORREF, CColorButton*, const QString&, const QString&) override { return false; }

private:
    int& m_destroyed;
};

class ButtonWithFailingPopup : public CColorButton {
public:
    using CColorButton::CColorButton;
    int destroyed = 0;

protected:
    // Called for each opening. The new popup is handed over as a bare pointer, and the test's
    // count shows that the button deletes it when Create fails.
    CColorPopup* NewPopup() override { return new FailingPopup(destroyed); }
};

TEST_F(ColorButtonTest, APopupThatCannotBeMadeLeavesTheButtonUsable)
{
    auto* button = new ButtonWithFailingPopup(m_dialog.get());
    button->show();
    // The second click shows that the first failure left nothing behind that blocks another try.
    for (int i = 1; i <= 2; ++i) {
        button->click();
        EXPECT_FALSE(button->IsPopupOpen());
        EXPECT_EQ(button->Popup(), nullptr);
        // No deferred deletes are run here, so the failed popup must be gone by the time click()
        // returns.
        EXPECT_EQ(button->destroyed, i);
    }
    EXPECT_TRUE(m_dialog->messages.empty());
}

// Draws the button into an image and takes a point a third across and halfway down: at 60 by 24
// that is (20, 12). Fractions of the image's own size keep the point in place on a scaled display
// too.
QColor SwatchPixel(CColorButton& button)
{
    const QImage image = button.grab().toImage();
    return image.pixelColor(image.width() / 3, image.height() / 2);
}

TEST_F(ColorButtonTest, TheSwatchShowsTheColourAndTheDefaultColourForAutomatic)
{
    m_button->resize(60, 24);
    m_button->SetColor(kOrange);
    EXPECT_EQ(SwatchPixel(*m_button), ColorFromColorRef(kOrange));
    m_button->SetColor(CLR_DEFAULT);
    EXPECT_EQ(SwatchPixel(*m_button), ColorFromColorRef(m_button->GetDefaultColor()));
    // The button's colour stays CLR_DEFAULT; only what Automatic looks like changes, which is why
    // the popup below opens with the Automatic cell chosen.
    m_button->SetDefaultColor(0x00123456);
    EXPECT_EQ(SwatchPixel(*m_button), ColorFromColorRef(0x00123456));
    CColorPopup* popup = Open();
    EXPECT_EQ(popup->ChosenCell(), CColorPopup::kAutomaticCell);
    SendKey(popup, Qt::Key_Escape);
}

TEST_F(ColorButtonTest, ADisabledButtonShowsNoSwatch)
{
    m_button->resize(60, 24);
    m_button->SetColor(kRed);
    m_button->setEnabled(false);
    EXPECT_NE(SwatchPixel(*m_button), ColorFromColorRef(kRed));
}

TEST_F(ColorButtonTest, DataExchangeLoadsAndSavesTheColour)
{
    COLORREF colour = kOrange;
    {
        // False loads the variable into the button; true, further down, saves the button's colour
        // into the variable.
        plat::ui::DataExchange dx(m_dialog.get(), false);
        EXPECT_TRUE(DDX_ColorButton(dx, kButtonId, colour));
    }
    EXPECT_EQ(m_button->GetColor(), kOrange);
    m_button->SetColor(kRed);
    plat::ui::DataExchange dx(m_dialog.get(), true);
    EXPECT_TRUE(DDX_ColorButton(dx, kButtonId, colour));
    EXPECT_EQ(colour, kRed);
}

TEST_F(ColorButtonTest, Screenshots)
{
    m_dialog->resize(160, 60);
    m_button->SetColor(kOrange);
    // Only the returned string is checked, for not being empty; the picture is not compared with
    // another.
    EXPECT_FALSE(SaveScreenshot(*m_dialog, QStringLiteral("colorbutton_orange")).isEmpty());
    m_button->SetColor(CLR_DEFAULT);
    EXPECT_FALSE(SaveScreenshot(*m_dialog, QStringLiteral("colorbutton_automatic")).isEmpty());
    m_button->setEnabled(false);
    EXPECT_FALSE(SaveScreenshot(*m_dialog, QStringLiteral("colorbutton_disabled")).isEmpty());
    m_button->setEnabled(true);
    m_button->SetColor(kOrange);
    CColorPopup* popup = Open();
    EXPECT_FALSE(SaveScreenshot(*m_dialog, QStringLiteral("colorbutton_open")).isEmpty());
    // Cell 9 is chosen and cell 20 is current, so one picture shows both marks.
    popup->HighlightCell(20);
    EXPECT_FALSE(SaveScreenshot(*popup, QStringLiteral("colorpopup_chosen_and_current")).isEmpty());
    popup->HighlightCell(CColorPopup::kCustomCell);
    EXPECT_FALSE(SaveScreenshot(*popup, QStringLiteral("colorpopup_more_colors")).isEmpty());
    SendKey(popup, Qt::Key_Escape);
}

}  // namespace
