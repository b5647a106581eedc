#pragma once
// Two hooks that callers invoke at fixed points and that do nothing: reply
// handlers report the size they expected, factory wizard pages report each
// step. Kept so that the call sites stay as they are.

#include <cstdint>

class QWidget;

inline void CheckReplySize(std::uint16_t /*code*/, int /*expectedSize*/, int /*receivedSize*/) {}
inline void WizardStepHook(QWidget* /*page*/) {}
