// The .DLF diagnostic log: records in both forms read block by block, the
// time texts, the records that end a block, and the export against a golden
// text.

#include "DiagnosticLogBuilder.h"
#include "DiagnosticLogFile.h"
#include "LoggerTextCases.h"
#include "TestPaths.h"

#include "Cp1252.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

using dlftest::DiagnosticLogBuilder;
using dlftest::kEventTime;

std::vector<DiagnosticLogRow> ParseFile(const std::vector<std::uint8_t>& file, int* badBlocks = nullptr)
{
    std::vector<DiagnosticLogRow> rows;
    for (std::size_t at = 0; at < file.size(); at += kDiagnosticBlockSize) {
        // As the viewer reads: a short last piece is padded with zeros.
        std::vector<std::uint8_t> piece(kDiagnosticBlockSize, 0);
        std::copy(file.begin() + static_cast<std::ptrdiff_t>(at),
                  file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), at + kDiagnosticBlockSize)),
                  piece.begin());
        if (!ParseDiagnosticLogBlock(piece, rows) && badBlocks)
            ++*badBlocks;
    }
    return rows;
}

TEST(DiagnosticLogFile, TimeTexts)
{
    struct Row {
        std::uint32_t time;
        std::uint8_t subSecond;
        bool longForm;
        std::uint32_t microseconds;
        const char* text;
    };
    const Row rows[] = {
        {kEventTime, 100, false, 0, "01/17/2017  20:30:05.500"},
        {kEventTime, 100, true, 5, "01/17/2017  20:30:05.100  [   0.000005]"},
        {kEventTime, 199, false, 0, "01/17/2017  20:30:05.995"},
        // The microsecond stamp's bit 31 marks the form and is no part of the count.
        {kEventTime, 0, true, 0x80000000u | 2500000, "01/17/2017  20:30:05.000  [   2.500000]"},
        {0x7FFFFFFF, 0, false, 0, "01/19/2038  03:14:07.000"},
        {1, 0, false, 0, "01/01/1970  00:00:01.000"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatDiagnosticTime(row.time, row.subSecond, row.longForm, row.microseconds), row.text);
}

TEST(DiagnosticLogFile, SampleLogExportsAsTheGoldenText)
{
    int badBlocks = 0;
    const auto rows = ParseFile(dlftest::SampleLog(), &badBlocks);
    EXPECT_EQ(badBlocks, 1) << "the bad time gives up the rest of its block only";
    std::ifstream in(std::string(testpaths::kGoldenDir) + "/sample-log.txt", std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ExportDiagnosticLog(rows), golden);
}

TEST(DiagnosticLogFile, RecordsThatEndTheirBlock)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        std::size_t rows;
    };
    // A long head needs 9 bytes: 7 bytes of a long record at the end give nothing.
    std::vector<std::uint8_t> longHeadCut(1024 - 7, 0);
    for (std::uint8_t b : {0x58, 0x7E, 0x7C, 0xCD, 0x01, 0x80, 0x00})
        longHeadCut.push_back(b);
    const Case cases[] = {
        {"empty", {}, 0},
        {"only zeros", std::vector<std::uint8_t>(1024, 0), 0},
        {"four bytes left", {0x58, 0x7E, 0x7C, 0xCD}, 0},
        {"no zero byte", DiagnosticLogBuilder().Short(kEventTime, 0, "one").CutAtBlockEnd(kEventTime, "two").Bytes(), 1},
        {"long head cut", longHeadCut, 0},
        {"head and terminator only", {0x58, 0x7E, 0x7C, 0xCD, 0x00, 0x00}, 1},
    };
    for (const Case& c : cases) {
        std::vector<DiagnosticLogRow> rows;
        EXPECT_TRUE(ParseDiagnosticLogBlock(c.block, rows)) << c.name;
        EXPECT_EQ(rows.size(), c.rows) << c.name;
    }
}

TEST(DiagnosticLogFile, ABadTimeKeepsTheRowsBeforeIt)
{
    const auto block = DiagnosticLogBuilder().Short(kEventTime, 0, "kept").Short(0x80000000u, 0, "bad").Bytes();
    std::vector<DiagnosticLogRow> rows;
    EXPECT_FALSE(ParseDiagnosticLogBlock(block, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].description.Bytes(), "kept");
}

// The file keeps the logger's bytes; the export is a text for people:
// UTF-8, each description converted from the logger's Windows-1252.
TEST(DiagnosticLogFile, TheExportIsUtf8AsTheLoggerKeptEachText)
{
    DiagnosticLogBuilder log;
    std::string expected;
    // A short record's text starts with a plain character: a high first
    // byte would mark the long form.
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        log.Short(kEventTime, 0, "Alarm " + std::string(c.bytes));
        expected += FormatDiagnosticTime(kEventTime, 0, false, 0) + "\tAlarm " + std::string(c.utf8) + "\r\n";
    }
    const std::string high = loggertext::HighBytes();
    log.Long(kEventTime, 0, 5, high);
    expected += FormatDiagnosticTime(kEventTime, 0, true, 5) + "\t" + Cp1252ToUtf8(high) + "\r\n";
    const auto rows = ParseFile(log.Bytes());
    ASSERT_EQ(rows.size(), std::size(loggertext::kKeptTexts) + 1);
    EXPECT_EQ(rows.back().description.Bytes(), high) << "the description is kept as the logger wrote it";
    const std::string text = ExportDiagnosticLog(rows);
    EXPECT_TRUE(IsUtf8(text));
    EXPECT_EQ(text, expected);
}

}  // namespace
