#pragma once
// The view and document the user is working in: those of the main frame's
// active child frame.

namespace plat::ui {
class Document;
class View;
}  // namespace plat::ui

// None while there is no main frame or no child frame is active.
plat::ui::View* GetActiveChildView();
// The active view's document; none without an active view.
plat::ui::Document* GetActiveChildDocument();
