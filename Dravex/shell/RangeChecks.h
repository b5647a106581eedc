#pragma once
// Checks of numbers the user entered.

#include <QString>

#include <cstdint>

class QWidget;

// False, after the "Configuration Error" box, when value lies outside
// minimum..maximum (unsigned comparisons).
bool CheckRange(QWidget* window, std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum,
                const QString& name);

// CheckRange for the text of a number field: a text that is not a decimal
// whole number (blanks around it allowed) is out of range too. value, when
// given, gets the number (0 for a text that is none).
bool CheckRangeText(QWidget* window, const QString& text, std::uint32_t minimum, std::uint32_t maximum,
                    const QString& name, std::uint32_t* value = nullptr);

// Brings value into minimum..maximum and, with roundTo5, to a multiple of 5
// within that range (when the range holds one). Each change is announced by
// a notice posted to the main window.
void ClampValue(int& value, int minimum, int maximum, bool roundTo5);
