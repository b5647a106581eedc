#pragma once
// What drawn objects and their document ask of a view that shows them. The
// drawing kit's CDravexView is one; through this the objects and their
// document need no widget.

#include <vector>

class CDravexObj;

class IObjectView {
public:
    // The selection, in the order the objects were selected.
    virtual const std::vector<CDravexObj*>& GetSelection() const = 0;
    virtual bool IsSelected(const CDravexObj* object) const = 0;
    // The view the user works in.
    virtual bool IsActiveView() const = 0;
    // Repaints everything object draws and what it changes elsewhere.
    virtual void InvalidateObject(const CDravexObj* object) = 0;
    // Takes object out of the selection without repainting.
    virtual void DropFromSelection(CDravexObj* object) = 0;

protected:
    ~IObjectView() = default;
};
