#pragma once
// Checks of numbers the user entered.

#include <QString>

#include <cstdint>

class QWidget;

// False, after the "Configuration Error" box, when value lies outside
// minimum..maximum (unsigned comparisons).
bool CheckRange(QWidget* window, std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum,
                const QString& name);

// Brings value into minimum..maximum and, with roundTo5, to a multiple of 5
// within that range (when the range holds one). Each change is announced by
// a notice posted to the main window.
void ClampValue(int& value, int minimum, int maximum, bool roundTo5);
