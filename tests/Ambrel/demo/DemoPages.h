#pragma once
// The demo's custom pages (examples/ambrel/) from a readable description,
// written with the page writer. The description is lines of text; "#"
// starts a comment line; blank lines are skipped.
//
//   page custom/boiler.xml        a page file (a relative path, "/" between
//       Width 640                 folders), then its set-up: Width, Height,
//       PageName Boiler Room      PageName, BackgroundImage, BackgroundMode,
//                                 ControlLibVersion, SecurityLevel
//   control 1 20 50 220 220 Angular Gauge
//       ProbePoint 7              type, x, y, width, height and style; then its
//       PositionMax 30            settings, one "Name value" a line, in order
//       Caption Supply            (a label's or a hyperlink's text)
//
// Indented lines belong to the page or control above them.

#include <string>
#include <vector>

namespace demopages {

struct DemoPage {
    std::string file;   // relative to the folder
    std::string bytes;  // the page text with its trailer
};

// The pages of a description; false with the line and what is wrong in
// error.
bool PagesOfDescription(const std::string& description, std::vector<DemoPage>& pages, std::string& error);

}  // namespace demopages
