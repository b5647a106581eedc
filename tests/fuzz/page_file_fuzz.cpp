// Any bytes as a page file: cut into its text as a file read does, checked
// and read, and given to the page document with the display-library
// binding unbound and bound to the recording stand-in. With a matching
// trailer appended as well, so the reader sees every input.

#include "ControlHandlingDoc.h"
#include "ControlLibrary.h"
#include "Cp1252.h"
#include "PageFile.h"
#include "TestPaths.h"

#include "plat/ui/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Documents {
    plat::ui::MessageBoxRecorder boxes;
    CControlLibrary unbound{testpaths::kRecordingStub};
    CControlLibrary bound{testpaths::kRecordingStub};
    CControlHandlingDoc unboundDoc;
    CControlHandlingDoc boundDoc;

    Documents()
    {
        if (bound.Load() != 0)
            std::abort();
        unboundDoc.SetControlLibrary(&unbound);
        boundDoc.SetControlLibrary(&bound);
        boundDoc.SetPageWindow(1);
    }
};

Documents& TheDocuments()
{
    static Documents documents;
    return documents;
}

void Read(std::string text)
{
    std::string body = text;
    const int verdict = VerifyChecksum(body);
    if (verdict != kPageChecksumGood && verdict != kPageChecksumMismatch && verdict != kPageChecksumMissing)
        std::abort();
    if (verdict == kPageChecksumMissing && body != text)
        std::abort();
    PageContent content;
    const bool read = ReadPageText(body, content);
    // A page holds at most as many controls as a page may; one refused says why and holds nothing.
    if (content.controls.size() > kMaxPageControls || read != (content.fault == PageTextFault::kNone) ||
        (!read && !content.controls.empty()))
        std::abort();
    if (read) {
        // What is read is the UTF-8 the file declares, whatever its bytes.
        for (const PageControlRead& control : content.controls)
            if (!IsUtf8(control.element))
                std::abort();
        for (const auto* text : {&content.setup.backgroundImage, &content.setup.pageName,
                                 &content.setup.controlLibVersion})
            if (*text && !IsUtf8(**text))
                std::abort();
        // What is read writes out as a page that reads again.
        std::vector<PageControl> controls(content.controls.size());
        std::string again = WritePageText(controls, PageSetup());
        if (!ReadPageText(again, content) || content.controls.size() != controls.size())
            std::abort();
    }
    Documents& documents = TheDocuments();
    for (CControlHandlingDoc* doc : {&documents.unboundDoc, &documents.boundDoc}) {
        doc->LoadPageXml(text);
        doc->DeleteTrackers();
    }
    documents.boxes.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = PageTextFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    Read(text);
    std::string sealed = text;
    AppendChecksum(sealed);
    Read(sealed);
    return 0;
}
