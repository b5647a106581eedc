#pragma once
// Text, hyperlink, toggling text and image controls.

#include "InstrumentControl.h"
#include "TextBuffer.h"

namespace tsc {

class CLabelButton : public CInstrumentControl {
public:
    CLabelButton() : CInstrumentControl(SetupOfType(5)) {}
};

class CHyperlinkButton : public CInstrumentControl {
public:
    CHyperlinkButton() : CInstrumentControl(SetupOfType(4))
    {
        AddSetting("SelectedFilename", &m_SelectedFilename);
        AddSetting("SelectedURL", &m_SelectedURL);
        AddSetting("NotURL", &m_NotURL);
    }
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
};

class CTogglingTextButton : public CInstrumentControl {
public:
    CTogglingTextButton() : CInstrumentControl(SetupOfType(9)) { AddSetting("ThresholdValue", &m_ThresholdValue); }

    // Shows the above- or below-threshold text; nothing when unchanged.
    void SetState(int above)
    {
        if (above == m_nState)
            return;
        m_nState = above;
        Repaint();
    }
    int State() const { return m_nState; }

    double m_ThresholdValue = 0.0;

private:
    int m_nState = -1;
};

class CImageControl : public CInstrumentControl {
public:
    CImageControl() : CInstrumentControl(SetupOfType(25)) {}
    int SetFilename(const char* text) override
    {
        m_strFilename = text ? text : "";
        Repaint();
        return 0;
    }
    int GetFilename(char* buffer, int length) override
    {
        CopyToBuffer(m_strFilename, buffer, length);
        return 0;
    }

private:
    std::string m_strFilename;
};

}  // namespace tsc
