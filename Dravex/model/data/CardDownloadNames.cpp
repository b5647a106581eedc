#include "CardDownloadNames.h"

#include "SessionList.h"
#include "SessionTimeCode.h"

#include "LoggerText.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// A time as the user's locale writes it, as Qt knows the locale: its short
// date and its time with seconds and zone. The C library's "%c" would give
// its names of days and months in the locale's character set, which need
// not be UTF-8.
std::string LocalTimeText(std::uint32_t seconds)
{
    if (seconds == 0)
        return {};
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat) + u' ' + locale.timeFormat(QLocale::LongFormat);
    return locale.toString(QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime), format).toStdString();
}

}  // namespace

std::array<std::string, kCardColumnCount> CardFolderRow(const CCardFolderEntry& entry)
{
    static const char* const kKinds[] = {"Log To Full", "Rotary", "N/A"};
    static const char* const kTypes[] = {"Sequential", "Sequential", "Histogram"};
    const unsigned kind = entry.m_SessionId & 0x0F;
    std::array<std::string, kCardColumnCount> row;
    row[0] = kind <= 2 ? kKinds[kind] : "N/A";
    row[1] = kind <= 2 ? kTypes[kind] : "N/A";
    row[2] = LocalTimeText(entry.m_StartTime);
    row[3] = LocalTimeText(entry.m_StopTime);
    row[4] = std::to_string(entry.m_DataSize / 1024 + 1);
    row[5] = CardSessionNameText({entry.m_Name, strnlen(entry.m_Name, CCardFolderEntry::kNameCapacity)});
    return row;
}

std::string CardSessionNameText(std::string_view name)
{
    return LoggerText::FromLoggersOwnBytes(name).ToUtf8();
}

int CardOutputKindOf(const std::string& extension)
{
    if (!IsSessionOutputEnding(extension))
        return -1;
    const SessionOutput output = SessionOutputOf(extension);
    if (output.kind == SessionOutputKind::Raw)
        return kCardOutputRaw;
    // The card writes no tab-separated .tsv: its .txt holds tabs.
    if (output.mode == ',')
        return kCardOutputCsv;
    if (output.mode == ' ')
        return kCardOutputText;
    return -1;
}

std::string CardTimeStem(const std::string& sessionName)
{
    const std::time_t start = static_cast<std::time_t>(fileCodeToTime(sessionName) & 0x7FFFFFFF);
    std::tm utc {};
    gmtime_r(&start, &utc);
    char stem[64];
    std::snprintf(stem, sizeof stem, "%04d_%02d_%02d_%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return stem;
}

std::string CardOutputPath(const std::string& chosenPath, const std::string& extension, int count, int n,
                           int naming, const std::string& sessionName)
{
    if (count <= 1)
        return chosenPath;
    const std::string base = chosenPath.substr(0, chosenPath.size() >= 4 ? chosenPath.size() - 4 : 0);
    const std::string suffix = naming == 1 ? std::to_string(n) : CardTimeStem(sessionName);
    return base + suffix + "." + extension;
}

int CardExpectedFiles(const std::string& sizeText)
{
    return static_cast<int>(std::strtol(sizeText.c_str(), nullptr, 10) * 1024 / 32768);
}
