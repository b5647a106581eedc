#pragma once
// Numbers the user entered for a setting: how a field of one refuses what it
// does not take, and the values brought into their range.

#include "NumberEdit.h"

#include <QString>

// What a field of a setting's whole number says of a text it refuses, as
// the configuration's fields say it: "<name> must be between <least> and
// <greatest>" in a warning box titled "Configuration Error"; a text that
// holds no number, "Please enter a positive integer." or those words.
enum class NoNumberWords { PositiveInteger, Range };
WholeRefusal ConfigurationRange(const QString& name, NoNumberWords noNumber = NoNumberWords::PositiveInteger);

// Brings value into minimum..maximum and, with roundTo5, to a multiple of 5
// within that range (when the range holds one). Each change is announced by
// a notice posted to the main window.
void ClampValue(int& value, int minimum, int maximum, bool roundTo5);
