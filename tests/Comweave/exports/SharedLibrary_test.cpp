// The deliverable itself: libComweave.so, loaded as a host loads it.

#include "ExportList.h"
#include "ExportTestSupport.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

class SharedLibrary : public cxtest::ExportTest {
protected:
    void SetUp() override
    {
        m_handle = ::dlopen(testpaths::kComweaveLibrary, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << ::dlerror();
    }
    void TearDown() override
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    void* symbol(const char* name) { return ::dlsym(m_handle, name); }

    void* m_handle = nullptr;
};

TEST_F(SharedLibrary, ExportsEveryFunctionOfTheInterface)
{
#define CX_EXPECT_EXPORTED(name) EXPECT_NE(symbol(#name), nullptr) << #name;
    CX_CORE_EXPORTS(CX_EXPECT_EXPORTED)
    CX_REPLY_ACCESSORS(CX_EXPECT_EXPORTED)
    CX_LINK_WATCH_EXPORTS(CX_EXPECT_EXPORTED)
    CX_DIALOG_EXPORTS(CX_EXPECT_EXPORTED)
#undef CX_EXPECT_EXPORTED
    // The platform's flat interface comes along with the library it needs.
    for (const char* name : {"plat_create_message_window", "plat_destroy_message_window", "plat_wait_window_message",
                             "plat_register_thread", "plat_unregister_thread", "plat_wait_thread_message",
                             "plat_release_message", "plat_post_message", "plat_post_thread_message"})
        EXPECT_NE(symbol(name), nullptr) << name;
}

TEST_F(SharedLibrary, ExportsNothingElse)
{
    // The library's internals stay hidden.
    EXPECT_EQ(symbol("_ZNK8comweave12CLinkManager17GetConnectTimeoutEv"), nullptr);

    FILE* nm = ::popen(("nm -D --defined-only '" + std::string(testpaths::kComweaveLibrary) + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, nm)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const auto space = text.rfind(' ');
        names.insert(space == std::string::npos ? text : text.substr(space + 1));
    }
    ASSERT_EQ(::pclose(nm), 0) << "nm (binutils, beside the compiler) did not list the library's symbols";

    std::size_t cx = 0;
    for (const std::string& name : names) {
        if (name.rfind("Cx", 0) == 0)
            ++cx;
        else
            EXPECT_NE(name.find("13CReplyMessage"), std::string::npos) << name;
    }
    EXPECT_EQ(cx, 106u + 6u + 1u);
}

TEST_F(SharedLibrary, AnswersAsAJustLoadedLibrary)
{
    using StatusFn = int (*)();
    using VersionFn = int (*)(std::uint32_t*);
    using ServerFn = int (*)(char*, std::uint16_t, std::uint16_t*);
    auto status = reinterpret_cast<StatusFn>(symbol("CxGetCommsStatus"));
    auto libVersion = reinterpret_cast<VersionFn>(symbol("CxGetCommLibVersion"));
    auto loggerVersion = reinterpret_cast<VersionFn>(symbol("CxGetConnectedLoggerVersion"));
    auto server = reinterpret_cast<ServerFn>(symbol("CxGetNetworkServer"));
    ASSERT_TRUE(status && libVersion && loggerVersion && server);

    EXPECT_EQ(status(), TS_LINK_NOT_STARTED);
    std::uint32_t version = 0;
    EXPECT_EQ(libVersion(&version), TS_COMM_OK);
    EXPECT_EQ(version, comweave::ParseVersionText(comweave::CComweaveApp::VersionText()).value);
    EXPECT_EQ(loggerVersion(&version), TS_COMM_ERROR);
    char name[16];
    std::uint16_t port = 0;
    EXPECT_EQ(server(name, sizeof name, &port), TS_COMM_OK);
    EXPECT_STREQ(name, "loopback");
    EXPECT_EQ(port, 4660);
}

}  // namespace
