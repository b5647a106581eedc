// Arbitrary stream blocks, counts and lengths through the probe data store,
// started and released, with the binding unbound and bound to the recording
// stand-in for TSControls. Each record of the input:
//   u8 flags, u16 length, i16 count, then up to length bytes of the block
// (fewer when the input ends). Flags: 1 hold, 2 push the first block,
// 4 reset and start again, 8 the low count byte becomes the block capacity,
// 16 the block goes in a 1024-byte buffer as WM_PROBE_VALUES carries it.

#include "ControlLibrary.h"
#include "ProbeDataStore.h"
#include "TestPaths.h"

#include "stub/TscStub.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Stores {
    CControlLibrary unbound{testpaths::kRecordingStub};
    CControlLibrary bound{testpaths::kRecordingStub};
    TscStubControl* stub = nullptr;

    Stores()
    {
        if (bound.Load() != 0)
            std::abort();
        void* module = ::dlopen(testpaths::kRecordingStub, RTLD_NOW | RTLD_LOCAL);
        auto* control = module ? reinterpret_cast<decltype(&TscStubControlBlock)>(::dlsym(module, TSC_STUB_CONTROL))
                               : nullptr;
        if (!control)
            std::abort();
        stub = control();
        stub->probeTypes = {{1, 2}, {2, 0}, {1024, 3}};
    }
};

Stores& TheStores()
{
    static Stores stores;
    return stores;
}

void Check(const CProbeDataStore& store, int result)
{
    if (result != 0 && result != 2)
        std::abort();
    if (store.GetBlockCount() > 2)
        std::abort();
    for (int i = 0; i < store.GetBlockCount(); ++i)
        if (store.GetBlock(i)->GetCount() > store.GetBlock(i)->GetCapacity())
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Stores& s = TheStores();
    CProbeDataStore stores[2];
    stores[0].SetLibrary(&s.unbound);
    stores[1].SetLibrary(&s.bound);
    for (CProbeDataStore& store : stores) {
        store.Start();
        store.Release();
    }
    std::size_t at = 0;
    while (size - at >= 5) {
        const std::uint8_t flags = data[at];
        std::uint16_t length = 0;
        std::int16_t count = 0;
        std::memcpy(&length, data + at + 1, 2);
        std::memcpy(&count, data + at + 3, 2);
        at += 5;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        // Exactly the bytes given, on the heap, so that a read past them shows.
        std::vector<std::uint8_t> block(data + at, data + at + taken);
        at += taken;
        for (CProbeDataStore& store : stores) {
            if (flags & 1)
                store.Hold();
            else
                store.Release();
            if (flags & 4) {
                store.Reset();
                store.Start();
            }
            if (flags & 8)
                store.SetBlockCapacity(count & 0xFF);
            int result = 0;
            if (flags & 16) {
                std::vector<std::uint8_t> posted(kProbeBlockSize, 0);
                std::copy_n(block.begin(), std::min(block.size(), posted.size()), posted.begin());
                result = store.AddValues(posted.data(), count);
            } else {
                result = store.AddValues(block.empty() ? nullptr : block.data(), block.size(), count);
            }
            Check(store, result);
            if (flags & 2) {
                const int pushed = store.PushFirstBlock();
                if (pushed != 0 && pushed != 2)
                    std::abort();
            }
        }
        s.stub->calls.clear();
    }
    return 0;
}
