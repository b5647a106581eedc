#pragma once
// The net view's own copy-and-paste buffer (the desktop clipboard is not
// used): copied icons kept as their stored records, 20 pixels right of and
// below where they were; a paste makes new icons of them with new numbers,
// keeps the wires between pasted icons and drops the wires to icons that
// were not copied. A copy can be pasted any number of times. A web icon's
// page goes with its copy as it was when copied (IWebPageIcon::PageState),
// never as the file another icon names.

#include "WebPageIcon.h"

#include <cstdint>
#include <optional>
#include <vector>

class CDravexIcon;
class CNetDoc;

class CNetClipboard {
public:
    static constexpr int kPasteOffset = 20;

    void Clear();
    // Appends icon's record; false when it could not be written.
    bool AddIcon(CDravexIcon& icon);
    // Makes the copied icons in net; answers them (none for an empty buffer).
    // What the pasted web icons tell of their pages is one notice.
    std::vector<CDravexIcon*> Paste(CNetDoc& net);
    bool IsEmpty() const { return m_Buffer.empty(); }

    int GetRecordCount() const { return m_RecordCount; }
    const std::vector<std::uint8_t>& GetBuffer() const { return m_Buffer; }

private:
    std::vector<std::uint8_t> m_Buffer;
    int m_RecordCount = 0;
    // Of each record, in order: the page of a web icon's.
    std::vector<std::optional<IWebPageIcon::PageState>> m_Pages;
};
