/*
 * Gives the pipe, motor, tank and valve instruments their first look and state. Each class
 * overrides PutCreationDefaults with a list of property and value pairs, which PutInOrder receives
 * in the order written. Bare numbers are property ids used without a name.
 */
#include "ProcessGraphics.h"

#include "ControlSurface.h"
#include "InstrumentIds.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace tsc {
namespace {

// Colours are 0x00BBGGRR.
constexpr int kProcessGraphicsWhite = 0xFFFFFF;
// Red is the low byte, so the order is the reverse of web notation: 0xFF0000 below is blue.
constexpr int kProcessGraphicsRed = 0x0000FF;
constexpr int kProcessGraphicsBlue = 0xFF0000;
constexpr int kGreen = 0x00FF00;
constexpr int kGrey = 0x969696;
constexpr int kDarkGrey = 0x646464;

}  // namespace

void CPipe::PutCreationDefaults()
{
    using namespace dispid::pipe;
    // The speed of 250 equals the initial m_FullValue in CFlowControl, so a new pipe runs at its
    // full value.
    PutInOrder({{PipeColor, kProcessGraphicsRed},
                          {FlowColor, kProcessGraphicsWhite},
                          {FlowSize, 8},
                          {FlowSpacing, 10},
                          {Symbol, 2},
                          {Speed, 250},
                          {Reverse, false},
                          {HideWhenOff, false},
                          {Running, true},
                          {8, false},
                          {56, false}});
}

void CMotor::PutCreationDefaults()
{
    using namespace dispid::motor;
    // 0x00C8FF is red 255, green 200, blue 0, an amber between the red and blue rotor parts. The
    // speed again equals the initial m_FullValue.
    PutInOrder({{Width, 60},
                          {Height, 60},
                          {BeforeSave, true},
                          {Running, true},
                          {60, false},
                          {Rotor1, kProcessGraphicsRed},
                          {Rotor2, 0x00C8FF},
                          {Rotor3, kProcessGraphicsBlue},
                          {BackColor, kProcessGraphicsWhite},
                          {PipeColor, kGrey},
                          {11, 0},
                          {Speed, 250},
                          {PipeLeft, false},
                          {PipeTop, false},
                          {PipeRight, false},
                          {PipeBottom, false},
                          {ShowBase, true},
                          {7, 0}});
}

void CTank::PutCreationDefaults()
{
    using namespace dispid::tank;
    // The level starts halfway between 0 and 1000, and 42 and 43 repeat the values of Max and Min.
    // Property 44 is put both before and after Shape, so a container with unique keys could not
    // hold this list.
    PutInOrder({{Max, 1000.0},
                          {Min, 0.0},
                          {Level, 500.0},
                          {42, 1000.0},
                          {43, 0.0},
                          {Transparent, false},
                          {51, 0},
                          {BackColor, kProcessGraphicsWhite},
                          {ContentsColor, kProcessGraphicsBlue},
                          {OutsideColor, kGrey},
                          {ShadingColor, kDarkGrey},
                          {56, false},
                          {44, 0.5},
                          {Shape, 1},
                          {44, 0.5},
                          {dispid::Flag4206, false}});
}

void CValve::PutCreationDefaults()
{
    using namespace dispid::valve;
    // The valve starts closed. The two state colours are put again after WholeBody, so keep both
    // pairs when reordering.
    PutInOrder({{Open, false},
                          {HighColor, kGreen},
                          {LowColor, kProcessGraphicsRed},
                          {dispid::Flag4206, false},
                          {WholeBody, false},
                          {HighColor, kGreen},
                          {LowColor, kProcessGraphicsRed},
                          {BackColor, kDarkGrey},
                          {6, 1}});
}

}  // namespace tsc
