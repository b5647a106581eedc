// The Output Scaling Equation Generator opened from each dialog that offers
// it, answered with Cancel (after Calculate or a typed gain too) or an
// untouched OK, and the icon's dialog then OK'd: the icon keeps its gain and
// offset bit for bit (the math icon its equation), what the net file holds
// of every icon is byte for byte as before and the net is not marked
// changed. Under a user's locale with a decimal comma and under C.

#include "IconDialogTestSupport.h"

#include "EngInputsIcon.h"
#include "EngInputsIconDialog.h"
#include "LoggerSession.h"
#include "MathIcon.h"
#include "MathIconDialog.h"
#include "Tsim7InputDialogs.h"
#include "Tsim7InputsIcon.h"
#include "UserLocale.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using RecordBytes = std::vector<std::uint8_t>;
using Generator = CScalingEquationDialog;

constexpr float kGain = 0.0030518509f;
constexpr float kOffset = -12.3456789f;
constexpr const char* kEquation = "(2.5 * w) + 1 ";

// What an icon keeps of its scaling, compared bit for bit.
std::vector<std::uint32_t> ScalingBits(float gain, float offset)
{
    return {std::bit_cast<std::uint32_t>(gain), std::bit_cast<std::uint32_t>(offset)};
}

// The input icon, keeping kGain and kOffset.
template <typename Icon>
CDravexIcon& KeepScaling(Icon& icon)
{
    icon.SetGain(kGain);
    icon.SetOffset(kOffset);
    return icon;
}

// What an input icon of class Icon keeps of its scaling.
template <typename Icon>
std::vector<std::uint32_t> ScalingKept(CDravexIcon& i)
{
    auto& icon = dynamic_cast<Icon&>(i);
    return ScalingBits(icon.GetGain(), icon.GetOffset());
}

std::vector<std::uint32_t> EquationBytes(const std::string& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// An icon whose dialog opens the generator with the button given.
struct Caller {
    const char* name;
    int button;
    bool okWrites;  // an OK in the generator writes what it gives, even untouched
    std::function<CDravexIcon&(nettest::IconNet&)> place;
    std::function<std::vector<std::uint32_t>(CDravexIcon&)> kept;
};

const std::vector<Caller>& Callers()
{
    static const std::vector<Caller> rows = {
        {"Tsim7 channel scaling", CTsim7ChannelDialog::IDC_EDIT_SCALING, false,
         [](nettest::IconNet& net) -> CDravexIcon& {
             auto& icon = net.Add<CModuleVdcHighIcon>(8, 8, 1, 0);
             icon.SetConfigWord(icon.GetConfigWord() | CTSM_7inputsIcon::kScaling);
             return KeepScaling(icon);
         },
         ScalingKept<CTSM_7inputsIcon>},
        {"board input scaling", CEngInputsIconDialog::IDC_EDIT_SCALING, false,
         [](nettest::IconNet& net) -> CDravexIcon& {
             auto& icon = net.Add<CEngVdcLowIcon>(8, 80, 2, std::uint8_t{0});
             icon.SetFlags(icon.GetFlags() | CEngInputsIcon::kScaling);
             return KeepScaling(icon);
         },
         ScalingKept<CEngInputsIcon>},
        {"math equation", CMathIconDialog::IDC_GENERATE, true,
         [](nettest::IconNet& net) -> CDravexIcon& {
             auto& icon = net.Add<CMathIcon>(100, 100);
             icon.SetEquation(LoggerText::FromLoggersOwnBytes(kEquation));
             return icon;
         },
         [](CDravexIcon& i) { return EquationBytes(dynamic_cast<CMathIcon&>(i).GetEquation().Bytes()); }},
    };
    return rows;
}

// What the generator is answered with.
struct Answer {
    const char* name;
    std::function<void(QWidget&)> act;
    int button;
};

void TypeInto(QWidget& generator, int id, const char* text)
{
    auto* edit = dialogtest::Control<QLineEdit>(generator, id);
    ASSERT_TRUE(edit);
    edit->selectAll();
    edit->insert(QString::fromLatin1(text));
}

const std::vector<Answer>& Answers()
{
    static const std::vector<Answer> rows = {
        {"Cancel untouched", [](QWidget&) {}, Generator::IDC_CANCEL},
        {"Calculate, then Cancel",
         [](QWidget& g) { dialogtest::Click(g, Generator::IDC_CALCULATE); }, Generator::IDC_CANCEL},
        {"other points calculated, then Cancel",
         [](QWidget& g) {
             TypeInto(g, Generator::IDC_SIGNAL_HIGH, "10");
             TypeInto(g, Generator::IDC_REAL_HIGH, "7");
             dialogtest::Click(g, Generator::IDC_CALCULATE);
         },
         Generator::IDC_CANCEL},
        {"gain and offset typed, then Cancel",
         [](QWidget& g) {
             TypeInto(g, Generator::IDC_GAIN, "7");
             TypeInto(g, Generator::IDC_OFFSET, "-3");
         },
         Generator::IDC_CANCEL},
        {"OK untouched", [](QWidget&) {}, Generator::IDC_OK},
    };
    return rows;
}

class ScalingGeneratorAnswers : public icondialogtest::IconDialogTest {
protected:
    ScalingGeneratorAnswers() { net.Doc().SetLoggerSession(&session); }
    ~ScalingGeneratorAnswers() override { net.Doc().SetLoggerSession(nullptr); }

    // Every icon of the net as the net file holds it.
    std::vector<RecordBytes> NetFile()
    {
        std::vector<RecordBytes> records;
        for (const auto& object : net.Doc().GetObjects())
            if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
                records.push_back(nettest::WriteRecord(*icon, true));
        return records;
    }

    // The icon's dialog opened as a double click opens it; its button opens
    // the generator, which is answered; then OK. Whether the generator came.
    static bool Answering(CDravexIcon& icon, int button, const Answer& answer)
    {
        bool generatorShown = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            QTimer::singleShot(0, [&] {
                auto* generator = dynamic_cast<Generator*>(QApplication::activeModalWidget());
                ASSERT_TRUE(generator);
                generatorShown = true;
                answer.act(*generator);
                dialogtest::Click(*generator, answer.button);
                if (generator->isVisible())
                    generator->done(QDialog::Rejected);
            });
            dialogtest::Click(*dialog, button);
            dialogtest::Click(*dialog, CIconDialog::IDC_OK);
            if (dialog->isVisible())
                dialogtest::Click(*dialog, CIconDialog::IDC_CANCEL);
        });
        icon.OnOpen(nullptr);
        return generatorShown;
    }

    CLoggerSession session;
};

TEST_F(ScalingGeneratorAnswers, CancelOrAnUntouchedOkKeepsTheScalingAndTheNetFileAndLeavesTheNetUnchanged)
{
    for (const char* locale : {"de_DE", "C"}) {
        const ScopedUserLocale user(locale);
        for (const Caller& caller : Callers()) {
            for (const Answer& answer : Answers()) {
                if (caller.okWrites && answer.button == Generator::IDC_OK)
                    continue;
                SCOPED_TRACE(testing::Message() << caller.name << ", " << answer.name << ", " << locale);
                boxes.clear();
                CDravexIcon& icon = caller.place(net);
                const std::vector<std::uint32_t> kept = caller.kept(icon);
                net.Doc().setModified(false);
                const std::vector<RecordBytes> before = NetFile();
                EXPECT_TRUE(Answering(icon, caller.button, answer));
                EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
                EXPECT_EQ(caller.kept(icon), kept);
                EXPECT_EQ(NetFile(), before);
                EXPECT_FALSE(net.Doc().isModified());
                net.Delete(icon);
            }
        }
    }
}

TEST_F(ScalingGeneratorAnswers, ACalculatedLineOkdIsStoredAndMarksTheNetChanged)
{
    const Answer calculated{"Calculate, then OK",
                            [](QWidget& g) { dialogtest::Click(g, Generator::IDC_CALCULATE); }, Generator::IDC_OK};
    for (const Caller& caller : Callers()) {
        SCOPED_TRACE(caller.name);
        boxes.clear();
        CDravexIcon& icon = caller.place(net);
        const std::vector<std::uint32_t> kept = caller.kept(icon);
        net.Doc().setModified(false);
        EXPECT_TRUE(Answering(icon, caller.button, calculated));
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
        // 4-20 to 0-500: gain 31.25, offset -125.
        const std::vector<std::uint32_t> stored =
            caller.okWrites ? EquationBytes("(31.25 * w) + -125 ") : ScalingBits(31.25f, -125.0f);
        EXPECT_EQ(caller.kept(icon), stored);
        EXPECT_NE(caller.kept(icon), kept);
        EXPECT_TRUE(net.Doc().isModified());
        net.Delete(icon);
    }
}

}  // namespace
