// tsc-host: loads libTSControls.so by name and drives it with commands, one
// a line, from a file or standard input; prints each command's result.
//
//   window <name> <width> <height>     a host window (its key is its address)
//   init                               TSC_InitializeDllConnection
//   version | types                    the library's version, the catalogue
//   attach <name> <flags> | detach <name> | release <name>
//   add <name> <type> <x> <y>          TSC_AddControlToWindow
//   load <name> <type> <Control text>  TSC_AddControlFromSettings
//   loadfile <name> <type> <file>      the same with the Control text of a file
//   count <name> | type <name> <i> | rect <name> <i> | settings <name> <i>
//   move <name> <i> <x> <y> <w> <h> | remove <name> <i>
//   probe <id> <data type> <name> [units]
//   scan <start> <time> <probe>=<raw>...   raw "f12.5" is a float's bits
//   update <time> | flush
//   editmode <0|1>                     TSC_SetEditMode
//   setfile <name> <i> <text> | getfile <name> <i>   TSC_SetFilename, TSC_GetFilename
//                                      (a picture's file name, a plotter's title)
//   channel <name> <i> <channel name>  TSC_AddPlotterChannel
//   row <name> <i> <x> <y>...          TSC_AddDataArray
//   scroll <name> <pixels>             the window's horizontal scroll bars moved
//   shot <name> <png file>
//   unload
//
// A file is the rest of its line, blanks and all. Each result line reads
// "<command>: <code>" and what the call wrote.

#include "DecimalText.h"
#include "TscLibrary.h"

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives the 32-bit raw value of a probe. "f12.5" becomes the bit pattern of the float 12.5,
// 0x41480000 or 1095237632, while "12" is simply 12. Text without leading digits gives 0.
int rawOf(const std::string& text)
{
    if (!text.empty() && text[0] == 'f')
        return std::bit_cast<int>(static_cast<float>(decimal::Leading(std::string_view(text).substr(1))));
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Runs the commands against one library binding and a set of named windows, both of which last
// from one command to the next.
class Host {
public:
    // Runs each line in turn and returns the exit status: 1 if Do returned false for at least one
    // line, else 0. Empty lines and those starting with '#' are skipped, but a line of blanks
    // alone reaches Do with an empty command and counts as unknown.
    int Run(std::istream& in)
    {
        std::string line;
        int failures = 0;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream words(line);
            std::string command;
            words >> command;
            if (!Do(command, words, line))
                ++failures;
            // Flushing after each command lets a program reading through a pipe see the result at
            // once, and keeps it if a later call ends the process.
            std::cout.flush();
        }
        return failures == 0 ? 0 : 1;
    }

private:
    // Turns a name into the key the library knows a window by. A name that is no window is read as
    // a number, with base 0 accepting "0x10" as 16, so a script can also pass a key that belongs
    // to no window; a word that is no number gives 0.
    intptr_t key(const std::string& name)
    {
        const auto it = m_windows.find(name);
        return it == m_windows.end() ? static_cast<intptr_t>(std::strtoll(name.c_str(), nullptr, 0))
                                     : reinterpret_cast<intptr_t>(it->second.get());
    }

    // Carries out one command and prints its result. False means that the library could not be
    // loaded or the command is unknown; an error code from a library call is printed but still
    // returns true, so it does not change the exit status.
    bool Do(const std::string& cmd, std::istringstream& w, const std::string& line)
    {
        if (cmd == "window") {
            std::string name;
            int width = 0, height = 0;
            w >> name >> width >> height;
            auto window = std::make_unique<QWidget>();
            window->resize(width, height);
            window->setAutoFillBackground(true);
            window->show();
            // Using a name again destroys the window that had it, and with it the old key.
            m_windows[name] = std::move(window);
            std::cout << "window: " << name << "\n";
            return true;
        }
        // This and "window" are handled ahead of the load below, so neither of them brings the
        // library in.
        if (cmd == "unload") {
            m_lib.Unload();
            std::cout << "unload: 0\n";
            return true;
        }
        // The library is loaded by the first command that gets here, and again by the first one
        // after an "unload". After a failed load each further command tries anew.
        if (!m_lib.IsLoaded() && !m_lib.Load()) {
            std::cout << cmd << ": cannot load the library: " << m_lib.Error() << "\n";
            return false;
        }
        int r = 0;
        if (cmd == "init") {
            r = m_lib.TSC_InitializeDllConnection(0);
            std::cout << "init: " << r << "\n";
        } else if (cmd == "version") {
            char text[32] = {};
            r = m_lib.TSC_GetLibVersion(text, sizeof text);
            std::cout << "version: " << r << " " << text << "\n";
        } else if (cmd == "types") {
            // The count starts at 0, so the loop does nothing if the call leaves it unset.
            int n = 0;
            r = m_lib.TSC_GetMaxKnownControls(&n);
            std::cout << "types: " << r << " " << n << "\n";
            for (int i = 0; i < n; ++i) {
                // A zeroed buffer prints as an empty name if the call writes nothing.
                char name[64] = {};
                const int rn = m_lib.TSC_GetControlName(i, name, sizeof name);
                std::cout << "  " << i << " " << rn << " " << name << "\n";
            }
        } else if (cmd == "attach") {
            std::string name;
            int flags = 0;
            // Flags are read as hexadecimal, with or without "0x": "10" means 16.
            w >> name >> std::hex >> flags >> std::dec;
            r = m_lib.TSC_AttachWindow(key(name), flags);
            std::cout << "attach: " << r << "\n";
        } else if (cmd == "detach") {
            std::string name;
            w >> name;
            r = m_lib.TSC_DetachWindow(key(name));
            std::cout << "detach: " << r << "\n";
        } else if (cmd == "release") {
            std::string name;
            w >> name;
            r = m_lib.TSC_ReleaseWindowControls(key(name));
            std::cout << "release: " << r << "\n";
        } else if (cmd == "add") {
            std::string name;
            // The index starts at -99 so that the output shows when the call did not write one.
            // "load", "loadfile" and "channel" do the same.
            int type = 0, x = 0, y = 0, index = -99;
            w >> name >> type >> x >> y;
            r = m_lib.TSC_AddControlToWindow(key(name), type, x, y, &index);
            std::cout << "add: " << r << " " << index << "\n";
        } else if (cmd == "load") {
            std::string name;
            int type = 0, index = -99;
            w >> name >> type;
            std::string text;
            // Reading the type leaves the blank after it in the stream. Just that one is removed,
            // so further leading blanks reach the library as part of the text.
            std::getline(w, text);
            if (!text.empty() && text[0] == ' ')
                text.erase(0, 1);
            r = m_lib.TSC_AddControlFromSettings(key(name), type, text.c_str(), &index);
            std::cout << "load: " << r << " " << index << "\n";
        } else if (cmd == "loadfile") {
            std::string name, file;
            int type = 0, index = -99;
            w >> name >> type;
            // Unlike the text of "load", a file name loses all the blanks in front of it.
            std::getline(w >> std::ws, file);
            // Binary mode passes the bytes on unchanged, though c_str() below ends the text at its
            // first zero byte.
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The buffer iterators do not touch the stream's state, so "in" still tells only
            // whether the file was opened: an empty file is passed on as empty text, and an
            // unreadable one gives -1 without a call.
            r = in ? m_lib.TSC_AddControlFromSettings(key(name), type, text.c_str(), &index) : -1;
            std::cout << "loadfile: " << r << " " << index << "\n";
        } else if (cmd == "channel") {
            std::string name, text;
            int i = 0, channel = -99;
            w >> name >> i;
            std::getline(w >> std::ws, text);
            r = m_lib.TSC_AddPlotterChannel(key(name), i, &channel, text.c_str());
            std::cout << "channel: " << r << " " << channel << "\n";
        } else if (cmd == "row") {
            std::string name;
            int i = 0;
            double x = 0, y = 0;
            w >> name >> i >> x;
            std::vector<double> values;
            // The values end at the first word that is not a number. A row with x alone is passed
            // with a count of 0.
            while (w >> y)
                values.push_back(y);
            r = m_lib.TSC_AddDataArray(key(name), i, x, values.data(), static_cast<int>(values.size()));
            std::cout << "row: " << r << "\n";
        } else if (cmd == "scroll") {
            std::string name;
            int pixels = 0;
            w >> name >> pixels;
            const auto it = m_windows.find(name);
            int moved = 0;
            // The search goes down through all levels of children, so it also finds bars inside
            // the controls. Hidden bars are passed over.
            if (it != m_windows.end())
                for (QScrollBar* bar : it->second->findChildren<QScrollBar*>())
                    if (bar->orientation() == Qt::Horizontal && bar->isVisible()) {
                        // Qt holds the value within the bar's range, so a large number scrolls to
                        // the end. A bar already there still counts as moved.
                        bar->setValue(pixels);
                        ++moved;
                    }
            r = moved ? 0 : -1;
            std::cout << "scroll: " << r << " " << moved << "\n";
        } else if (cmd == "count") {
            std::string name;
            int n = -1;
            w >> name;
            r = m_lib.TSC_GetNumberOfWindowControls(key(name), &n);
            std::cout << "count: " << r << " " << n << "\n";
        } else if (cmd == "type") {
            std::string name;
            int i = 0, type = -1;
            w >> name >> i;
            r = m_lib.TSC_GetWindowControlType(key(name), i, &type);
            std::cout << "type: " << r << " " << type << "\n";
        } else if (cmd == "rect") {
            std::string name;
            int i = 0, x = 0, y = 0, cx = 0, cy = 0;
            w >> name >> i;
            r = m_lib.TSC_GetWindowControlLocationAndSize(key(name), i, &x, &y, &cx, &cy);
            std::cout << "rect: " << r << " " << x << " " << y << " " << cx << " " << cy << "\n";
        } else if (cmd == "move") {
            std::string name;
            int i = 0, x = 0, y = 0, cx = 0, cy = 0;
            w >> name >> i >> x >> y >> cx >> cy;
            r = m_lib.TSC_SetWindowControlLocationAndSize(key(name), i, x, y, cx, cy);
            std::cout << "move: " << r << "\n";
        } else if (cmd == "remove") {
            std::string name;
            int i = 0;
            w >> name >> i;
            r = m_lib.TSC_RemoveWindowControl(key(name), i);
            std::cout << "remove: " << r << "\n";
        } else if (cmd == "settings") {
            std::string name;
            int i = 0, length = 0;
            w >> name >> i;
            // Two calls are needed: the first gives the length, the second fills a buffer of that
            // size. If the first fails, the second is left out and its code is the one printed.
            r = m_lib.TSC_GetLengthOfWindowControlXmlString(key(name), i, &length);
            // At least one zero byte is there, so data() points at real storage and an unfilled
            // buffer prints as an empty line.
            std::string text(length > 0 ? static_cast<std::size_t>(length) : 1u, '\0');
            if (r == 0)
                r = m_lib.TSC_GetWindowControlXmlSettingsString(key(name), i, text.data(), length);
            std::cout << "settings: " << r << " " << length << "\n" << text.c_str() << "\n";
        } else if (cmd == "probe") {
            int id = 0, type = 0;
            std::string name, units;
            // The type is read as an int because reading into an unsigned char would take the
            // digit's character code: "5" would arrive as 53. Units may be left out and are then
            // passed as an empty string. A name cannot hold blanks.
            w >> id >> type >> name >> units;
            r = m_lib.TSC_AddProbePoint(id, name.c_str(), units.c_str(), static_cast<unsigned char>(type), 0);
            std::cout << "probe: " << r << "\n";
        } else if (cmd == "scan") {
            long long start = 0, time = 0;
            w >> start >> time;
            // The pairs are collected first because the opening call needs their number. "7=f12.5"
            // gives probe 7 with that float's bits; a word without '=' is dropped and not counted.
            std::vector<std::pair<int, int>> pairs;
            std::string pair;
            while (w >> pair) {
                const auto eq = pair.find('=');
                if (eq != std::string::npos)
                    pairs.emplace_back(std::atoi(pair.substr(0, eq).c_str()), rawOf(pair.substr(eq + 1)));
            }
            r = m_lib.TSC_StartOfProbeData(start, time, static_cast<int>(pairs.size()));
            for (const auto& [probe, raw] : pairs) {
                // After the first failure no more data is added, but the loop goes on updating the
                // latest values.
                if (r == 0)
                    r = m_lib.TSC_AddProbeData(probe, raw);
                // The update needs the probe's data type, which the command does not carry, so it
                // is looked up. A probe the lookup does not find is skipped; the name is fetched
                // only because the call returns it too.
                unsigned type = 0;
                char name[8];
                if (m_lib.TSC_GetProbePointInfoByIconNo(probe, name, sizeof name, &type) == 0)
                    m_lib.TSC_UpdateLatestValueForProbe(probe, raw, static_cast<int>(type));
            }
            // The scan is closed even after a failure, so that it is not left open for the next
            // one. The earlier error wins over the closing call's code.
            const int end = m_lib.TSC_EndOfProbeData(0);
            std::cout << "scan: " << (r ? r : end) << "\n";
            r = r ? r : end;
        } else if (cmd == "update") {
            long long time = 0;
            w >> time;
            r = m_lib.TSC_UpdateControlValues(time);
            std::cout << "update: " << r << "\n";
        } else if (cmd == "flush") {
            r = m_lib.TSC_FlushProbeData();
            std::cout << "flush: " << r << "\n";
        } else if (cmd == "editmode") {
            int mode = 0;
            w >> mode;
            r = m_lib.TSC_SetEditMode(static_cast<short>(mode));
            std::cout << "editmode: " << r << "\n";
        } else if (cmd == "setfile") {
            std::string name, text;
            int i = 0;
            w >> name >> i;
            // As with "load", only the separating blank is removed; with nothing after the index
            // an empty string is passed.
            std::getline(w, text);
            if (!text.empty() && text[0] == ' ')
                text.erase(0, 1);
            r = m_lib.TSC_SetFilename(key(name), i, text.c_str());
            std::cout << "setfile: " << r << "\n";
        } else if (cmd == "getfile") {
            std::string name;
            int i = 0;
            w >> name >> i;
            char text[1024] = {};
            r = m_lib.TSC_GetFilename(key(name), i, text, sizeof text);
            std::cout << "getfile: " << r << " " << text << "\n";
        } else if (cmd == "shot") {
            std::string name, file;
            w >> name;
            std::getline(w >> std::ws, file);
            // Pending layout and paint events run first, so that the picture shows the effect of
            // the commands before it.
            QApplication::processEvents();
            const auto it = m_windows.find(name);
            // The order of the conditions keeps an unknown name from being dereferenced. The image
            // format follows from the file name's extension.
            const bool saved = it != m_windows.end() && it->second->grab().save(QString::fromStdString(file));
            r = saved ? 0 : -1;
            std::cout << "shot: " << r << "\n";
        } else {
            std::cout << "unknown command: " << line << "\n";
            return false;
        }
        return true;
    }

    // Members are destroyed in reverse order: the windows go first, and only then does the library
    // close, whose code the controls in them may still run. Swapping these two lines would reverse
    // that.
    TscLibrary m_lib;
    std::map<std::string, std::unique_ptr<QWidget>> m_windows;
};

}  // namespace

// Reads the commands from the file named by the first argument, or else from standard input. The
// exit status is 2 for a file that cannot be opened, otherwise what Run returns.
int main(int argc, char** argv)
{
    // Qt needs the application object before the first widget is made and until the last one is
    // gone.
    QApplication app(argc, argv);
    int status = 0;
    {
        // The inner block destroys the host, and so its windows, while the application object
        // still exists.
        Host host;
        if (argc > 1) {
            std::ifstream in(argv[1]);
            if (!in) {
                std::cerr << "tsc-host: cannot read " << argv[1] << "\n";
                return 2;
            }
            status = host.Run(in);
        } else {
            status = host.Run(std::cin);
        }
    }
    return status;
}
