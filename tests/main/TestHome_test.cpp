// The tests' home (TestMain.cpp): HOME, the XDG folders and the runtime
// folder of a test program are a folder of its own in the temporary folder,
// what Qt keeps per user goes there, and a death test's child keeps the home
// its test gave it. UsersHomeCheck.cmake starts this program as a user's
// session would, with a home and XDG folders of the user's, and finds them
// as they were afterwards, and nothing left in the temporary folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether path lies inside folder (not the folder itself).
bool Inside(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The folder HOME lies in: the program's own, made in the temporary folder.
std::string HomesFolder()
{
    return fs::path(Variable("HOME")).parent_path().string();
}

TEST(TestHome, IsAFolderOfTheProgramsOwnInTheTemporaryFolder)
{
    const std::string own = HomesFolder();
    ASSERT_TRUE(Inside(own, fs::temp_directory_path().string())) << "HOME=" << Variable("HOME");
    EXPECT_TRUE(fs::is_directory(Variable("HOME")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        EXPECT_TRUE(Inside(Variable(name), Variable("HOME"))) << name << "=" << Variable(name);
    // The runtime folder as a session makes it: the user's alone.
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    EXPECT_TRUE(Inside(runtime, own)) << runtime;
    struct stat status {};
    ASSERT_EQ(::stat(runtime.c_str(), &status), 0) << runtime;
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());
    // A session bus where none listens, in the program's own folder.
    const std::string bus = Variable("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(bus.rfind("unix:path=", 0), 0u) << bus;
    EXPECT_NE(bus.find("/run/bus"), std::string::npos) << bus;
    EXPECT_FALSE(fs::exists(runtime + "/bus"));
}

// What was written to the user's home: the file dialog's history, a
// program's settings, its cache and runtime folders.
TEST(TestHome, WhatQtKeepsPerUserGoesThere)
{
    static int argc = 1;
    static char name[] = "test_home_check";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brackwen"));
    QCoreApplication::setApplicationName(QStringLiteral("Dravex"));
    {
        // The dialog keeps its history as it goes.
        QFileDialog dialog(nullptr, QStringLiteral("Save"), QString::fromStdString(fs::temp_directory_path().string()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QCoreApplication::processEvents();
    }
    const QString history = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen"), QStringLiteral("Dravex"));
    settings.setValue(QStringLiteral("Folders/Start"), QStringLiteral("/somewhere"));
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    ASSERT_TRUE(fs::create_directories((cache + QStringLiteral("/tmp")).toStdString()));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    for (const QString& kept : {history, settings.fileName(), cache, runtime}) {
        EXPECT_TRUE(fs::exists(kept.toStdString())) << kept.toStdString();
        EXPECT_TRUE(Inside(kept.toStdString(), HomesFolder())) << kept.toStdString();
    }
}

// GoogleTest starts a death test's child again with the main, which runs
// the test's body again: the child keeps the environment it was started
// with, its home the parent's, and makes no home of its own (the check
// finds none left).
TEST(TestHome, ADeathTestsChildKeepsItsParentsHome)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Noted by the parent; the child's body finds it set and keeps it.
    ::setenv("TEST_HOME_OF_PARENT", Variable("HOME").c_str(), 0);
    EXPECT_EXIT(std::exit(Variable("HOME") == Variable("TEST_HOME_OF_PARENT") ? 0 : 1), testing::ExitedWithCode(0), "");
    ::unsetenv("TEST_HOME_OF_PARENT");
}

}  // namespace
