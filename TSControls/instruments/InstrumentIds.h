#pragma once
// Dispatch ids of the instrument properties and methods that the display
// controls, the value update and the renderers use.

namespace tsc::dispid {

// Shared by most kinds.
inline constexpr int SaveSet = 4202;
inline constexpr int LoadSet = 4203;
inline constexpr int BeforeSave = 4205;
inline constexpr int Flag4206 = 4206;
inline constexpr int Caption = -518;
inline constexpr int Enabled = -514;

namespace angular {
inline constexpr int Position = 65, Max = 66, Min = 67, AutoScale = 77, AutoScaleStyle = 80, Width = 131,
                     Height = 132;
}
namespace angularlog {
inline constexpr int Position = 61;
inline constexpr int Width = 123, Height = 124;
}
namespace loggauge {
inline constexpr int Position = 43;
inline constexpr int Width = 103, Height = 104;
}
namespace linear {
inline constexpr int Position = 47, Max = 48, Min = 49, AutoScale = 64, AutoScaleStyle = 65;
inline constexpr int Width = 112, Height = 113;
}
namespace switchled {
inline constexpr int PropertyEditor = 13;
// The state a click flips; no control puts it.
inline constexpr int Active = 1;
inline constexpr int BodyColor = 31, Width = 32, Height = 33;
}
namespace label {
inline constexpr int Border = 3, BackColor = 12, Transparent = 14, FontColor = 39, Font = -512;
// Width and height take a toggling text's size; 40 repaints; 41 and 42
// bracket a change of style, shown once at 42.
inline constexpr int Width = 18, Height = 20, Repaint = 40, BeginStyle = 41, EndStyle = 42;
}
// The switches' positions are their own state, which a click changes and
// no control puts.
namespace slider {
inline constexpr int Points = 12, Labels = 14, IndicatorColor = 9, Position = 16, Width = 41, Height = 42;
}
namespace rotary {
inline constexpr int Points = 9, Labels = 11, IndicatorColor = 17, Position = 1, Width = 41, Height = 42;
}
// The remote variable's instrument; its value is its own, as the switches'.
namespace analogout {
inline constexpr int Precision = 1, Value = 2, Max = 3, Min = 4, Units = 5, ErrorColor = 38, Width = 32,
                     Height = 33;
}
namespace pipe {
inline constexpr int Speed = 1, Running = 2, Reverse = 3, Symbol = 4, FlowSize = 5, FlowSpacing = 6,
                     FlowColor = 7, HideWhenOff = 9, PipeColor = 10, Save = 52, Load = 53, BeforeSave = 55,
                     Width = 82, Height = 83;
}
namespace motor {
inline constexpr int PipeLeft = 2, PipeTop = 3, PipeRight = 4, PipeBottom = 5, ShowBase = 6, Rotor1 = 8,
                     Rotor2 = 9, Rotor3 = 10, Running = 12, Speed = 13, BackColor = 14, PipeColor = 19, Save = 56,
                     Load = 57, BeforeSave = 59, Width = 85, Height = 86;
}
namespace valve {
inline constexpr int Open = 1, HighColor = 2, LowColor = 3, WholeBody = 4, BackColor = 5, Save = 36, Load = 37,
                     BeforeSave = 39, Width = 40, Height = 42;
}
namespace tank {
inline constexpr int OutsideColor = 1, ShadingColor = 2, ContentsColor = 3, Level = 4, BackColor = 5, Save = 35,
                     Load = 36, BeforeSave = 38, Max = 39, Min = 40, Shape = 41, Width = 48, Height = 49,
                     Transparent = 52;
}
namespace plot {
inline constexpr int Save = 82, Load = 83;
// Objects by reference (index 0, channels by their index) and methods.
inline constexpr int XAxis = 1, YAxis = 2, AddChannel = 4, Object5 = 5, Legend = 8, Prepare = 18,
                     ChannelCount = 19, RemoveChannel = 52, ClearData = 79, AddDataArray = 80, Object95 = 95,
                     Channel = 500;
inline constexpr int Setting42 = 42, BackColor = 43, Setting44 = 44, Setting45 = 45, TitleShown = 55,
                     TitleText = 56, Setting68 = 68, Width = 126, Height = 127, Setting132 = 132,
                     Setting133 = 133;
namespace axis {
inline constexpr int Min = 5, Span = 6, Setting24 = 24, LabelFormat = 25, Setting51 = 51;
}
namespace legend {
inline constexpr int Shown = 2, Setting30 = 30;
}
namespace channel {
inline constexpr int Name = 1, Title = 3, Color = 4, SymbolsShown = 10, SymbolStyle = 11, SymbolSize = 12,
                     AddPoint = 34, HostAdded = 64;
}
inline constexpr int Object5Setting = 8, Object95Setting = 23;
}
namespace seg7 {
// The analog readout; the integer readout's value is 1.
inline constexpr int Decimals = 1, Value = 2, ShowSign = 3, TotalDigits = 4, LeadingDigits = 5, Space = 7,
                     SegmentColor = 9, Gap = 10, SegmentSize = 11, BackgroundColor = 14, Border3D = 15,
                     Transparent = 21;
inline constexpr int IntegerValue = 1;
inline constexpr int ClockSetTime = 24;
inline constexpr int AnalogWidth = 32, AnalogHeight = 33, IntegerWidth = 31, IntegerHeight = 32, ClockWidth = 39,
                     ClockHeight = 40;
inline constexpr int AfterSettings = 22;
}
namespace odometer {
inline constexpr int TotalDigits = 2, IntegerFont = 3, DigitWidth = 4, IntegerColor = 5, DecimalColor = 7,
                     DecimalFont = 8, Value = 9, Border3D = 11, Transparent = 15, DigitBorders = 26,
                     BorderColor = 27, Decimals = 28, DecimalPoint = 29, BackColor = 30, Width = 31, Height = 32,
                     DecimalTextColor = 42, IntegerTextColor = 43;
}

}  // namespace tsc::dispid
