/*
 * Loads the two stub libraries with dlopen on first use, finds each one's control block through
 * the accessor it exports, and gives a fixture that clears both blocks before the test body runs.
 */
#pragma once
// The stand-ins for libTSControls.so that these tests build, and their
// control blocks, reset before each test (a loaded library stays loaded).

#include "TestPaths.h"
#include "stub/TscStub.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>

inline constexpr const char* kRecordingStub = testpaths::kRecordingStub;
inline constexpr const char* kLackingStub = testpaths::kLackingStub;

inline TscStubControl& StubControlOf(const char* file)
{
    // RTLD_LOCAL keeps the stubs' equally named symbols apart, so each block is found through its
    // own handle. The handle is never closed, which keeps the returned reference valid.
    void* module = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw std::runtime_error(::dlerror());
    auto* block = reinterpret_cast<decltype(&TscStubControlBlock)>(::dlsym(module, TSC_STUB_CONTROL));
    if (!block)
        throw std::runtime_error("no control block in the stub");
    return *block();
}

inline TscStubControl& Stub()
{
    static TscStubControl& control = StubControlOf(kRecordingStub);
    return control;
}

inline TscStubControl& LackingStub()
{
    static TscStubControl& control = StubControlOf(kLackingStub);
    return control;
}

class StubLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Stub().Reset();
        LackingStub().Reset();
    }
};
