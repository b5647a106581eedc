// Random sequences of the library's flat functions with arbitrary
// arguments, as a careless host might make them: windows that exist or do
// not, any control type and place, any settings text, probe points, scans
// and updates, texts into buffers of any length, and the windows drawn.
// Only what a caller owns is kept sound: buffers are as long as the length
// passed, and file names stay in a private folder. The property dialogs
// are left out: they wait for a user. The library is loaded by name once,
// and what an input leaves is released at its end.

#include "TestPaths.h"
#include "TscLibrary.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Made once and never destroyed: Qt's own globals may be gone by the time
// static objects die at exit.
struct Host {
    QApplication* app;
    QWidget* windows[2];
    std::string folder;
    TscLibrary lib;

    Host()
    {
        static int argc = 1;
        static char name[] = "tsc_flat_calls_fuzz";
        static char* argv[] = {name, nullptr};
        if (!std::getenv("QT_QPA_PLATFORM"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = new QApplication(argc, argv);
        for (auto& w : windows) {
            w = new QWidget;
            w->resize(320, 240);
            w->show();
        }
        // A folder of this run's own, removed at exit: two runs at once
        // never read each other's files.
        static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tsc-flat-calls-fuzz-XXXXXX"));
        folder = scratch.path().toStdString();
    }
    std::intptr_t key(int which) const { return reinterpret_cast<std::intptr_t>(windows[which]); }
};

Host& host()
{
    static Host* h = new Host;
    return *h;
}

TscLibrary& lib()
{
    return host().lib;
}

class Run {
public:
    explicit Run(FuzzedDataProvider& data) : d(data) {}

    std::intptr_t key()
    {
        switch (d.ConsumeIntegralInRange(0, 5)) {
        case 0: return 0;
        case 1: return d.ConsumeIntegral<std::intptr_t>();
        case 2:
        case 3: return host().key(0);
        default: return host().key(1);
        }
    }
    int index() { return d.ConsumeBool() ? d.ConsumeIntegralInRange(-1, 8) : d.ConsumeIntegral<int>(); }
    int type() { return d.ConsumeBool() ? d.ConsumeIntegralInRange(0, 34) : d.ConsumeIntegral<int>(); }
    int anyInt() { return d.ConsumeIntegral<int>(); }
    std::string text(std::size_t most = 2000) { return d.ConsumeRandomLengthString(most); }
    // A buffer as long as the length passed (at least one byte).
    int length() { return d.ConsumeIntegralInRange(-4, 4096); }
    std::vector<char> buffer(int length)
    {
        return std::vector<char>(length > 0 ? static_cast<std::size_t>(length) : 1u);
    }
    // A file name inside the private folder.
    std::string fileName()
    {
        std::string name;
        for (const char c : d.ConsumeRandomLengthString(16))
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.')
                name += c;
        return host().folder + "/" + (name.empty() ? "none" : name);
    }

    void step()
    {
        int out = 0, a = 0, b = 0, c = 0, e = 0;
        switch (d.ConsumeIntegralInRange(0, 27)) {
        case 0: lib().TSC_AttachWindow(key(), anyInt()); break;
        case 1: lib().TSC_DetachWindow(key()); break;
        case 2: {
            const std::intptr_t k = key();
            const int t = type(), x = anyInt(), y = anyInt();
            lib().TSC_AddControlToWindow(k, t, x, y, &out);
            break;
        }
        case 3: {
            const std::intptr_t k = key();
            const int t = type();
            const std::string settings = text();
            lib().TSC_AddControlFromSettings(k, t, settings.c_str(), &out);
            break;
        }
        case 4: {
            const std::intptr_t k = key();
            const int i = index(), x = anyInt(), y = anyInt(), w = anyInt(), h = anyInt();
            lib().TSC_SetWindowControlLocationAndSize(k, i, x, y, w, h);
            break;
        }
        case 5: lib().TSC_GetWindowControlLocationAndSize(key(), index(), &a, &b, &c, &e); break;
        case 6: lib().TSC_RemoveWindowControl(key(), index()); break;
        case 7: {
            const std::intptr_t k = key();
            const int i = index();
            lib().TSC_GetLengthOfWindowControlXmlString(k, i, &out);
            const int n = length();
            std::vector<char> buf = buffer(n);
            lib().TSC_GetWindowControlXmlSettingsString(k, i, buf.data(), n);
            break;
        }
        case 8: {
            const int id = anyInt();
            const std::string name = text(40), units = text(10);
            lib().TSC_AddProbePoint(id, name.c_str(), units.c_str(), d.ConsumeIntegral<unsigned char>(),
                              d.ConsumeIntegral<unsigned char>());
            break;
        }
        case 9: lib().TSC_RemoveAllProbePoints(); break;
        case 10: {
            const std::int64_t start = d.ConsumeIntegral<std::int64_t>(), time = d.ConsumeIntegral<std::int64_t>();
            const int pairs = d.ConsumeIntegralInRange(-2, 12);
            lib().TSC_StartOfProbeData(start, time, pairs);
            for (int p = 0; p < pairs + 1 && d.remaining_bytes() > 0; ++p)
                lib().TSC_AddProbeData(d.ConsumeIntegralInRange(-1, 1025), anyInt());
            if (d.ConsumeBool())
                lib().TSC_EndOfProbeData(anyInt());
            break;
        }
        case 11: lib().TSC_UpdateLatestValueForProbe(d.ConsumeIntegralInRange(-2, 1026), anyInt(), anyInt()); break;
        case 12: lib().TSC_UpdateControlValues(d.ConsumeIntegral<std::int64_t>()); break;
        case 13: lib().TSC_FlushProbeData(); break;
        case 14: lib().TSC_RepaintControl(key(), index()); break;
        case 15: {
            const std::intptr_t k = key();
            const int i = index();
            lib().TSC_GetExtendedSettingsStringSize(k, i, &out);
            const int n = length();
            std::vector<char> buf = buffer(n);
            lib().TSC_GetExtendedSettingsString(k, i, buf.data(), n);
            break;
        }
        case 16: {
            const std::intptr_t k = key();
            const int i = index();
            const std::string path = text(200);
            lib().TSC_SetOriginalFileLocation(k, i, path.c_str());
            const int n = length();
            std::vector<char> buf = buffer(n);
            lib().TSC_GetOriginalFileLocation(k, i, buf.data(), n);
            break;
        }
        case 17: {
            const std::intptr_t k = key();
            const int i = index();
            const std::string name = fileName();
            lib().TSC_SetFilename(k, i, name.c_str());
            const int n = length();
            std::vector<char> buf = buffer(n);
            lib().TSC_GetFilename(k, i, buf.data(), n);
            break;
        }
        case 18: {
            const std::intptr_t k = key();
            const int i = index();
            const std::string name = text(40);
            lib().TSC_AddPlotterChannel(k, i, &out, name.c_str());
            break;
        }
        case 19: {
            const std::intptr_t k = key();
            const int i = index();
            const double x = d.ConsumeFloatingPoint<double>();
            std::vector<double> values(d.ConsumeIntegralInRange(0, 8));
            for (double& v : values)
                v = d.ConsumeFloatingPoint<double>();
            lib().TSC_AddDataArray(k, i, x, values.data(), static_cast<int>(values.size()));
            break;
        }
        case 20: lib().TSC_SetEditMode(d.ConsumeIntegral<short>()); break;
        case 21: {
            const int n = length();
            std::vector<char> buf = buffer(n);
            lib().TSC_GetControlName(type(), buf.data(), n);
            const std::intptr_t k = key();
            const int i = index();
            lib().TSC_GetWindowControlName(k, i, buf.data(), n);
            lib().TSC_GetWindowControlType(k, i, &out);
            lib().TSC_IsControlResizable(k, i, &out);
            lib().TSC_IsControlSymmetric(k, i, &out);
            lib().TSC_GetNumberOfWindowControls(k, &out);
            break;
        }
        case 22: {
            std::intptr_t picture = 0;
            lib().TSC_GetHBitmap(d.ConsumeIntegralInRange(-2, 34), &picture);
            break;
        }
        case 23: lib().TSC_ReleaseWindowControls(key()); break;
        case 24: lib().TSC_DetachAllWindows(); break;
        case 25: {
            // The windows drawn as they stand.
            QApplication::processEvents();
            QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            host().windows[d.ConsumeBool() ? 1 : 0]->render(&painter);
            break;
        }
        case 26: {
            const int id = anyInt();
            lib().TSC_SetProbePointValue(id, d.ConsumeFloatingPoint<double>());
            const int n = length();
            std::vector<char> buf = buffer(n);
            unsigned dataType = 0;
            lib().TSC_GetProbePointInfoByIconNo(id, buf.data(), n, &dataType);
            lib().TSC_RefreshControlData(anyInt(), anyInt(), anyInt());
            break;
        }
        default: lib().TSC_InitializeDllConnection(key()); break;
        }
    }

private:
    FuzzedDataProvider& d;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    host();
    // Loaded once: the fuzzer follows the coverage of the library's code,
    // which it cannot do for a library unloaded under it. Unloading with
    // whatever a page holds is SharedLibrary_test's.
    static const bool loaded = lib().Load(std::string(testpaths::kLibraryDir) + "/libTSControls.so");
    if (!loaded)
        std::abort();
    FuzzedDataProvider provider(data, size);
    Run run(provider);
    for (int steps = 0; steps < 64 && provider.remaining_bytes() > 0; ++steps)
        run.step();
    // Whatever the script left, a host's release of it: each input starts
    // with no window, control or probe point, in run mode.
    lib().TSC_DetachAllWindows();
    lib().TSC_RemoveAllProbePoints();
    lib().TSC_SetEditMode(0);
    return 0;
}
