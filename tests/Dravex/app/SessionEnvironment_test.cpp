// The session's environment: the retry time in the settings key and the
// program's version.

#include "AppTestSupport.h"

#include "RegistryKey.h"
#include "SessionEnvironment.h"

TEST_F(AppTest, RetryTimeIsDecimalTextInTheSettingsKey)
{
    CSessionEnvironment environment;
    CLoggerSession session;
    session.SetEnvironment(&environment);
    EXPECT_EQ(session.GetRetryTime(), 2000u);  // missing: the default, written
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
        EXPECT_STREQ(key["LoggerRetryTime"].GetString(), "2000");
    }
    session.SetRetryTime(3500);
    // A second session has no value of its own yet, so 3500 can only have come through the
    // settings key.
    CLoggerSession next;
    next.SetEnvironment(&environment);
    EXPECT_EQ(next.GetRetryTime(), 3500u);

    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        // A negative number counts as unusable and gives the default of 2000. Taken as a 32-bit
        // unsigned value, -5 would be a wait of 4294967291.
        EXPECT_TRUE(key["LoggerRetryTime"].SetString("-5"));
    }
    CLoggerSession negative;
    negative.SetEnvironment(&environment);
    EXPECT_EQ(negative.GetRetryTime(), 2000u);
}

TEST_F(AppTest, TheProgramVersionComesFromItsRecord)
{
    CSessionEnvironment environment;
    CLoggerSession session;
    session.SetEnvironment(&environment);
    EXPECT_EQ(session.GetProgramVersionText(), DRAVEX_FILE_VERSION);
    // The packed number must agree with the text, so both are checked against the same version
    // constant.
    EXPECT_EQ(session.GetProgramVersion(), CLoggerSession::PackVersionText(DRAVEX_FILE_VERSION));
}

TEST_F(AppTest, TheApplicationBindsItsSessionToTheEnvironment)
{
    // The application is made but not started, and the test calls no SetEnvironment: the binding
    // must already be there.
    CDravexApp& app = makeApp();
    EXPECT_EQ(app.GetSession().GetProgramVersionText(), DRAVEX_FILE_VERSION);
}
