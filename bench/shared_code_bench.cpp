// Throughput of the CRC-32 and the XML parser on one core, in bytes per
// second, beside the reference each should at least match: zlib's crc32 (a
// reflected CRC of the same width, the same work per byte) and Qt's
// QXmlStreamReader over the same document.

#include "Crc32.h"
#include "XmlParser.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMegabyte = 1 << 20;

const std::vector<std::uint8_t>& randomMegabyte()
{
    static const std::vector<std::uint8_t> data = [] {
        std::mt19937 rng(1);
        std::vector<std::uint8_t> v(kMegabyte);
        for (auto& b : v)
            b = static_cast<std::uint8_t>(rng());
        return v;
    }();
    return data;
}

// About 1 MB shaped like a display page: a prolog, pages of controls with
// attributes, nested settings, texts with entities, comments and CDATA.
const std::string& pageDocument()
{
    static const std::string doc = [] {
        std::mt19937 rng(2);
        std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- display pages -->\r\n<PageList>\r\n";
        for (int page = 0; d.size() < kMegabyte - 4096; ++page) {
            d += "  <Page Name=\"Page " + std::to_string(page) + "\" Width=\"800\" Height=\"600\">\r\n";
            d += "    <Background>" + std::to_string(rng() % 0xFFFFFF) + "</Background>\r\n";
            for (int c = 0; c < 20; ++c) {
                d += "    <Control Type=\"Meter\" Id=\"" + std::to_string(c) + "\">\r\n";
                d += "      <Caption>Flow &lt; limit &amp; rising " + std::to_string(rng() % 1000) + "</Caption>\r\n";
                d += "      <Position><X>" + std::to_string(rng() % 800) + "</X><Y>" + std::to_string(rng() % 600) +
                     "</Y></Position>\r\n";
                d += "      <Channel>Analog input " + std::to_string(rng() % 64) + "</Channel>\r\n";
                d += "      <Scale Min=\"0\" Max=\"100\"/>\r\n";
                if (c % 5 == 0)
                    d += "      <!-- alarm settings follow -->\r\n      <Script><![CDATA[if (x < 5) alarm();]]></Script>\r\n";
                d += "    </Control>\r\n";
            }
            d += "  </Page>\r\n";
        }
        d += "</PageList>\r\n";
        return d;
    }();
    return doc;
}

void BM_Crc32(benchmark::State& state)
{
    const auto& data = randomMegabyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCrc32(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc32);

void BM_Crc32Sliced(benchmark::State& state)
{
    const auto& data = randomMegabyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(UpdateCrc32Sliced(kCrc32Initial, data.data(), data.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc32Sliced);

void BM_Crc32ZlibReference(benchmark::State& state)
{
    const auto& data = randomMegabyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(::crc32(0, data.data(), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc32ZlibReference);

// Indexing the whole document (the text is copied into the parser each time).
void BM_XmlParserIndex(benchmark::State& state)
{
    const std::string& doc = pageDocument();
    CXmlParser parser;
    for (auto _ : state) {
        if (!parser.SetDocument(doc))
            state.SkipWithError("document not parsed");
        benchmark::DoNotOptimize(parser.IsWellFormed());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_XmlParserIndex);

// Indexing, then every element's tag name and text, as a page loader reads them.
void BM_XmlParserIndexAndRead(benchmark::State& state)
{
    const std::string& doc = pageDocument();
    CXmlParser parser;
    for (auto _ : state) {
        parser.SetDocument(doc);
        std::size_t total = 0;
        parser.ResetPosition();
        parser.FindElement();
        for (;;) {
            total += parser.GetTagName().size() + parser.GetData().size();
            parser.IntoElement();
            if (parser.FindElement())
                continue;
            parser.OutOfElement();
            bool more = true;
            while (more && !parser.FindElement())
                more = parser.OutOfElement();
            if (!more)
                break;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_XmlParserIndexAndRead);

// Reference: every token of the same document.
void BM_QXmlStreamReaderTokens(benchmark::State& state)
{
    const QByteArray doc = QByteArray::fromStdString(pageDocument());
    for (auto _ : state) {
        QXmlStreamReader reader(doc);
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            state.SkipWithError("document not parsed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_QXmlStreamReaderTokens);

// Reference: every token, with element names and texts taken out.
void BM_QXmlStreamReaderRead(benchmark::State& state)
{
    const QByteArray doc = QByteArray::fromStdString(pageDocument());
    for (auto _ : state) {
        QXmlStreamReader reader(doc);
        qsizetype total = 0;
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: total += reader.name().toString().size(); break;
            case QXmlStreamReader::Characters: total += reader.text().toString().size(); break;
            default: break;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_QXmlStreamReaderRead);

}  // namespace

BENCHMARK_MAIN();
