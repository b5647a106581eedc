// The help file and the hyperlink's "Browser..." run the desktop's opener: a
// fake xdg-open first on the PATH exits as each row says, and a failure is
// told, once it ends, in the box each uses with why.

#include "DialogTestSupport.h"
#include "EventWait.h"
#include "FakeDesktopOpener.h"
#include "HyperlinkProperties.h"
#include "Instrument.h"
#include "PropertyDialogRunners.h"
#include "ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <vector>

namespace {

using namespace tsc;
using dialogtest::Find;

class DesktopOpenerTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The real opener, the fake one found on the PATH.
        m_opened.reset();
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("empty")));
    }

    struct Way {
        const char* how;
        const char* script;  // null: no opener on the PATH
        QString why;         // empty: opened, nothing told
    };
    std::vector<Way> Ways() const
    {
        return {
            {"opens it", "exit 0", {}},
            {"status 1", "exit 1", QStringLiteral("the desktop's opener %1 ended with status 1.").arg(Opener())},
            {"none on the PATH", nullptr,
             QStringLiteral("the desktop has no program set up to open it: no xdg-open was found on the PATH.")},
        };
    }
    // The PATH for the way: the folder of its fake opener; else a folder
    // without one.
    std::string PathFor(const Way& way) const
    {
        m_opener.Remove();
        if (!way.script)
            return m_root.filePath(QStringLiteral("empty")).toStdString();
        EXPECT_TRUE(m_opener.Write(QString::fromLatin1(way.script)));
        return m_opener.Folder().toStdString();
    }
    QStringList Arguments() const { return m_opener.Arguments(); }
    // The minute only guards against a hang.
    static bool OpenersEnded()
    {
        return processEventsUntil([] { return plat::ui::DesktopOpenersUnderWay() == 0; }, std::chrono::minutes(1));
    }
    // The one box told, as the way says: none where it opened.
    void ExpectTold(const Way& way, const QString& text, const QString& title) const
    {
        if (way.why.isEmpty()) {
            EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes().front().text.toStdString();
            return;
        }
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].text, text);
        EXPECT_EQ(m_boxes.boxes()[0].title, title);
        EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    }

    QString Opener() const { return m_opener.Opener(); }

    QTemporaryDir m_root;
    const FakeDesktopOpener m_opener{m_root.filePath(QStringLiteral("bin"))};
};

// The help file, named with what a shell or a URL would take apart, is handed
// over whole as one file URL.
TEST_F(DesktopOpenerTest, TheHelpFileTheOpenerFailsOnIsToldWithWhy)
{
    const QString help = m_root.filePath(QStringLiteral("R&D 'help' #1 %41.chm"));
    {
        QFile file(help);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const Way& way : Ways()) {
        SCOPED_TRACE(way.how);
        const ScopedEnvironment path("PATH", PathFor(way));
        m_boxes.clear();
        OpenHelpFileOnDesktop(help.toStdString(), kHelpContextBase + 2025);
        ASSERT_TRUE(OpenersEnded());
        if (way.script) {
            const QStringList args = Arguments();
            ASSERT_EQ(args.size(), 2);
            EXPECT_EQ(args[0], QStringLiteral("1"));
            const QUrl url(args[1]);
            EXPECT_TRUE(url.isLocalFile()) << args[1].toStdString();
            EXPECT_EQ(url.toLocalFile(), help);
        }
        ExpectTold(way, QStringLiteral("Unable to open the help file %1: %2").arg(help, way.why),
                   QStringLiteral("Help"));
    }
}

// The web address, with an escaped space, '&', '\'', '#' and "%41" in it, is
// handed over whole as one argument that reads back as the address typed.
TEST_F(DesktopOpenerTest, TheBrowserTheOpenerFailsOnIsToldWithWhy)
{
    CInstrument label(*FindInstrumentKind("CiLabelX"));
    CHyperlinkProperties dialog(nullptr, &label, m_lib);
    dialog.show();
    const QString link = QStringLiteral("https://www.brackwen.example/R&D's%20plans/%41?q=a%20b&r='c'#part%201");
    Find<QLineEdit>(&dialog, CHyperlinkProperties::IDC_LINK)->setText(link);
    for (const Way& way : Ways()) {
        SCOPED_TRACE(way.how);
        const ScopedEnvironment path("PATH", PathFor(way));
        m_boxes.clear();
        Find<QPushButton>(&dialog, CHyperlinkProperties::IDC_BROWSER)->click();
        ASSERT_TRUE(OpenersEnded());
        if (way.script) {
            const QStringList args = Arguments();
            ASSERT_EQ(args.size(), 2);
            EXPECT_EQ(args[0], QStringLiteral("1"));
            // "%41" is the letter A, which needs no escape.
            EXPECT_EQ(args[1], QStringLiteral("https://www.brackwen.example/R&D's%20plans/A?q=a%20b&r='c'#part%201"));
            EXPECT_EQ(QUrl(args[1], QUrl::StrictMode), QUrl(link, QUrl::StrictMode));
        }
        ExpectTold(way, QStringLiteral("The browser could not be started for %1: %2").arg(link, way.why),
                   dialog.windowTitle());
    }
}

}  // namespace
