#pragma once
// What the net asks of an icon with a place in one of its two ordered lists
// (CDravexIcon::GetListedIcon): the memory icons, whose order is that of the
// columns of the downloaded memory files, and the probe points, whose order
// is that of real-time displays. A new icon starts at position 0, so a list
// whose icons were never reordered holds several icons at 0.

#include "LoggerText.h"

class IListedIcon {
public:
    // A probe point; else a memory icon.
    virtual bool IsProbePoint() const = 0;
    // 0 to 511.
    virtual int GetListIndex() const = 0;
    // Keeps the low 9 bits of position.
    virtual void SetListIndex(int position) = 0;

protected:
    ~IListedIcon() = default;
};

// Who CNetDoc::ListMemoryIcons hands the two lists to, an icon at a time in
// the net's order.
class IMemoryIconLists {
public:
    virtual void AddProbeIcon(int iconId, const LoggerText& name, int position) = 0;
    virtual void AddMemoryIcon(int iconId, const LoggerText& name, int position) = 0;

protected:
    ~IMemoryIconLists() = default;
};
