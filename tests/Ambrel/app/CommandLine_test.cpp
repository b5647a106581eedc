// Ambrel's command line: what it opens, taken against the start folder,
// and what it refuses, as the program itself refuses it.

#include "AmbrelCommandLine.h"

#include "TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Only a guard against a hang: the program ends at once unless it is broken.
constexpr int kCommandLineGuardMs = 60000;

TEST(AmbrelCommandLine, APageFileIsTakenAgainstTheStartFolder)
{
    struct Case {
        QStringList arguments;
        QString pageFile;  // empty: none
        bool refused;
    };
    const QString start = QStringLiteral("/home/op/plant");
    const Case cases[] = {
        {{}, {}, false},
        {{QStringLiteral("boiler.xml")}, QStringLiteral("/home/op/plant/boiler.xml"), false},
        {{QStringLiteral("my pages/boiler room.xml")}, QStringLiteral("/home/op/plant/my pages/boiler room.xml"),
         false},
        {{QStringLiteral("../pages/./boiler.xml")}, QStringLiteral("/home/op/pages/boiler.xml"), false},
        {{QStringLiteral("/srv/pages/boiler.xml")}, QStringLiteral("/srv/pages/boiler.xml"), false},
        {{QStringLiteral("--"), QStringLiteral("-x.xml")}, QStringLiteral("/home/op/plant/-x.xml"), false},
        {{QStringLiteral("-x")}, {}, true},
        {{QStringLiteral("--foo")}, {}, true},
        {{QStringLiteral("-")}, {}, true},
        {{QStringLiteral("boiler.xml"), QStringLiteral("--foo")}, {}, true},
        {{QStringLiteral("boiler.xml"), QStringLiteral("supply.xml")}, {}, true},
        {{QString()}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const AmbrelCommandLine line = ParseAmbrelCommandLine(c.arguments, start);
        EXPECT_EQ(line.pageFile, c.pageFile);
        EXPECT_EQ(!line.error.isEmpty(), c.refused) << line.error.toStdString();
    }
}

// The program refuses what it does not know with one line of usage and
// status 2, before it makes its window or its working folder.
TEST(AmbrelProgram, UnknownOptionsAreRefusedWithTheUsage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("run"))));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));

    const QStringList refused[] = {
        {QStringLiteral("-x")},
        {QStringLiteral("--foo")},
        {QStringLiteral("--foo"), QStringLiteral("boiler.xml")},
        {QStringLiteral("boiler.xml"), QStringLiteral("supply.xml")},
    };
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.start(QString::fromUtf8(testpaths::kAmbrelProgram), arguments);
        ASSERT_TRUE(program.waitForFinished(kCommandLineGuardMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 2);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("Ambrel: "))) << err.toStdString();
        EXPECT_TRUE(err.trimmed().endsWith(QLatin1String(kAmbrelUsage))) << err.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data/Brackwen/Ambrel"))).exists()) << "start-up never ran";
    }
}

}  // namespace
