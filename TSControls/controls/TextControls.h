#pragma once
// Text, hyperlink, toggling text and image controls. The label and the
// hyperlink keep what they show in their label instrument, which carries
// it in their extended settings; the hyperlink adds its link.

#include "ImageControl.h"
#include "InstrumentControl.h"
#include "TextBuffer.h"
#include "TogglingTextButton.h"

namespace tsc {

// What a new hyperlink shows, and what its dialog opens for an empty link.
inline constexpr const char* kHyperlinkPlaceholder = "https://www.example.com/";

class CLabelButton : public CInstrumentControl {
public:
    CLabelButton();
    // The label keeps its size.
    int SetSize(int width, int height) override;
    int Repaint() override;

protected:
    void PutCreationDefaults() override;
};

class CHyperlinkButton : public CInstrumentControl {
public:
    CHyperlinkButton();
    // The hyperlink keeps its size.
    int SetSize(int width, int height) override;
    int Repaint() override;
    // The link the host follows on a click.
    int GetFilename(char* buffer, int length) override
    {
        CopyToBuffer(m_NotURL ? m_SelectedFilename : m_SelectedURL, buffer, length);
        return 0;
    }

    // The link its property dialog edits: a page of the program net
    // (m_NotURL set) or a web address.
    std::string m_SelectedFilename;
    std::string m_SelectedURL;
    int m_NotURL = 0;

protected:
    void PutCreationDefaults() override;
};

}  // namespace tsc
