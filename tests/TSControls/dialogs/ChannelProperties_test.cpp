// A plotter channel's dialog: its heading, a name for a new channel, the
// trace colour.

#include "ChannelProperties.h"
#include "DialogTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace tsc;
using dialogtest::Find;

class ChannelPropertiesTest : public dialogtest::DialogTest {};

TEST_F(ChannelPropertiesTest, ANewChannelIsNamedByItsNumber)
{
    struct Row {
        int channel;
        const char* name;
        const char* shown;
    };
    for (const Row& row : {Row{3, "", "Channel 3"}, Row{1, "Boiler", "Boiler"},
                           Row{2, "A name of more than sixteen", "A name of more t"}}) {
        CChannelProperties dialog(nullptr, m_lib);
        dialog.m_nChannel = row.channel;
        dialog.m_strName = QString::fromLatin1(row.name);
        dialog.show();
        EXPECT_EQ(Find<QLabel>(&dialog, CChannelProperties::IDC_HEADING)->text(),
                  QStringLiteral("Channel %1 Settings...").arg(row.channel));
        EXPECT_EQ(Find<QLineEdit>(&dialog, CChannelProperties::IDC_NAME)->text(), row.shown);
        Find<QPushButton>(&dialog, IDOK)->click();
        EXPECT_EQ(dialog.m_strName, row.shown);
    }
}

// Sixteen characters, an emoji one of them: shown, typed and taken whole.
TEST_F(ChannelPropertiesTest, AnEmojiAtTheEdgeOfTheNameIsKeptWholeOrLeftOut)
{
    const QString fire = QString::fromUtf8("\xF0\x9F\x94\xA5");
    CChannelProperties dialog(nullptr, m_lib);
    dialog.m_nChannel = 1;
    dialog.m_strName = QString(15, QLatin1Char('a')) + fire + fire;
    dialog.show();
    auto* name = Find<QLineEdit>(&dialog, CChannelProperties::IDC_NAME);
    EXPECT_EQ(name->text(), QString(15, QLatin1Char('a')) + fire);
    name->setText(QString(15, QLatin1Char('b')));
    name->end(false);
    dialogtest::SendKey(name, 0, fire);
    dialogtest::SendKey(name, 0, fire);
    EXPECT_EQ(name->text(), QString(15, QLatin1Char('b')) + fire);
    Find<QPushButton>(&dialog, IDOK)->click();
    EXPECT_EQ(dialog.m_strName.toStdString(), std::string(15, 'b') + "\xF0\x9F\x94\xA5");
}

TEST_F(ChannelPropertiesTest, TheTraceColourComesBackFromItsButton)
{
    RegisterProbes();
    EditMode(true);
    CChannelProperties dialog(nullptr, m_lib);
    dialog.m_nChannel = 1;
    dialog.m_crColor = 0x002068FF;
    dialog.m_nProbe = 12;
    dialog.show();
    auto* button = Find<CColorButton>(&dialog, CChannelProperties::IDC_COLOR);
    EXPECT_EQ(button->GetColor(), 0x002068FFu);
    button->SetColor(0x00FF0000);
    Find<QLineEdit>(&dialog, CChannelProperties::IDC_NAME)->setText(QStringLiteral("Pump"));
    Find<QPushButton>(&dialog, IDOK)->click();
    EXPECT_EQ(dialog.m_crColor, 0x00FF0000u);
    EXPECT_EQ(dialog.m_nProbe, 12);
    EXPECT_EQ(dialog.m_strName, "Pump");
}

}  // namespace
