#pragma once
// Sessions whose HEADER and event records hold the logger's 8-bit text
// (Windows-1252): one for each text of the table, and one that spreads the
// bytes 0x80-0xFF over its fields. And how a converted output reads back as
// the UTF-8 rows and fields a person sees.

#include "Cp1252.h"
#include "LoggerTextCases.h"

#include "loggersim/SessionWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sessiontest {

// The texts of a session, each as the logger keeps it.
struct SessionTexts {
    std::string what;
    std::string unitName, unitId, note, program;
    std::string names[2], units[2];
    std::string event;
};

inline constexpr std::size_t kHeaderTextChars = 22;
inline constexpr std::size_t kUnitsChars = 10;
inline constexpr std::size_t kEventChars = 23;  // a text record's 24 bytes hold its zero

inline std::vector<SessionTexts> LoggerTextSessions()
{
    std::vector<SessionTexts> sessions;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        const std::string t(c.bytes);
        sessions.push_back({c.name, t, t, t, t, {t, t + " 2"}, {t, t}, t});
    }
    // Every high byte in some field, each field full.
    const std::string high = loggertext::HighBytes();
    const auto part = [&](std::size_t at, std::size_t n) { return high.substr(at, n); };
    sessions.push_back({"HighBytes", part(0, 22), part(22, 22), part(44, 22), part(66, 22),
                        {part(88, 22), part(120, 8)}, {part(110, 10), part(118, 10)}, part(105, 23)});
    return sessions;
}

// What a field of width characters shows of a text.
inline std::string Shown(const std::string& text, std::size_t width)
{
    return Cp1252ToUtf8(std::string_view(text).substr(0, width));
}

inline loggersim::SessionDescription WithTexts(const SessionTexts& t)
{
    loggersim::SessionDescription d;
    d.startSeconds = 1484685005;
    d.ticks = false;
    d.interval = 1;
    d.scans = 4;
    d.unit = loggersim::SessionUnitIdentity{40123, t.unitName, t.unitId};
    d.calibration = loggersim::SessionCalibration{1483228800, 1514764800, t.note};
    d.programName = t.program;
    d.channels = {{1, 0, t.names[0], t.units[0], loggersim::SessionValueKind::Float, 1.5, 0.5},
                  {2, 0, t.names[1], t.units[1], loggersim::SessionValueKind::Integer, 7, 1}};
    d.events = {{1, t.event.substr(0, kEventChars)}};
    return d;
}

// The fields of each row of a converted text in mode: separated fields,
// or space-justified cells of 35 characters (false in ok when a row is not
// made of whole cells).
inline std::vector<std::vector<std::string>> ConvertedRows(std::string_view text, char mode, bool* ok = nullptr)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 2;
        std::vector<std::string> fields;
        if (mode != ' ') {
            for (std::size_t from = 0; from < line.size();) {
                std::size_t to = line.find(mode, from);
                if (to == std::string_view::npos)
                    to = line.size();
                fields.emplace_back(line.substr(from, to - from));
                from = to + 1;
            }
        } else {
            const auto trimmed = [](std::string cell) {
                while (!cell.empty() && cell.back() == ' ')
                    cell.pop_back();
                return cell;
            };
            std::string cell;
            std::size_t chars = 0;
            for (std::size_t i = 0; i < line.size();) {
                const Utf8Char c = DecodeUtf8Char(line, i);
                const std::size_t n = c.length ? c.length : 1;
                cell.append(line.substr(i, n));
                i += n;
                if (++chars % 35 == 0) {
                    fields.push_back(trimmed(cell));
                    cell.clear();
                }
            }
            if (chars % 35 != 0) {
                if (ok)
                    *ok = false;
                fields.push_back(trimmed(cell));
            }
        }
        rows.push_back(fields);
    }
    return rows;
}

// The first row whose first field is first; empty when there is none.
inline std::vector<std::string> RowOf(const std::vector<std::vector<std::string>>& rows, std::string_view first)
{
    for (const auto& row : rows)
        if (!row.empty() && row[0] == first)
            return row;
    return {};
}

}  // namespace sessiontest
