#pragma once
// Small program nets of real icons: a net document with icons placed in
// it, wires made as the editor makes them (both ends hit at their
// connectors, then LinkFrom), and records written as the net file and the
// net image write them.

#include "DravexIcon.h"
#include "IconKindRegistry.h"
#include "NetDoc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace nettest {

class IconNet {
public:
    // A net that knows no kind: it reads, places and pastes nothing.
    IconNet() = default;
    // A net of the kinds given, which outlive it.
    explicit IconNet(const IconKindRegistry& kinds) : m_Doc(NetServices{.kinds = &kinds}) {}
    // A net of those kinds whose icons open the property dialogs given.
    IconNet(const IconKindRegistry& kinds, const IconPropertyDialogs& dialogs)
        : m_Doc(NetServices{.kinds = &kinds, .propertyDialogs = &dialogs})
    {
    }
    // A net with the services given, whatever they point to outliving it.
    explicit IconNet(NetServices services) : m_Doc(std::move(services)) {}
    IconNet(const IconNet&) = delete;
    IconNet& operator=(const IconNet&) = delete;

    template <typename Icon, typename... Args>
    Icon& Add(Args... args)
    {
        return Adopt(std::make_unique<Icon>(args...));
    }
    template <typename Icon>
    Icon& Adopt(std::unique_ptr<Icon> icon)
    {
        Icon& listed = *icon;
        m_Doc.AddObject(std::move(icon));
        return listed;
    }
    // As the editor's Delete: the icon's wires go, then the icon.
    void Delete(CDravexIcon& icon)
    {
        icon.Remove();
        m_Doc.RemoveObject(&icon);
    }
    CNetDoc& Doc() { return m_Doc; }

private:
    CNetDoc m_Doc;
};

inline CPoint CentreOf(const CConnector& connector)
{
    return connector.GetBounds().CenterPoint();
}

// A wire from output `output` of source into the input of consumer at link
// index `input` (CDravexIcon::kTriggerIndex, kEnableIndex, 0 and up).
inline void Wire(CDravexIcon& source, int output, CDravexIcon& consumer, int input)
{
    COutput& out = source.GetOutput(output);
    source.HitTestConnectors(CentreOf(out));
    ASSERT_EQ(source.GetHitConnector(), &out) << "output " << output << " of " << source.GetName().Bytes();
    CInput* in = consumer.InputAt(input);
    ASSERT_NE(in, nullptr);
    consumer.HitTestConnectors(CentreOf(*in));
    ASSERT_EQ(consumer.GetHitConnector(), in) << "input " << input << " of " << consumer.GetName().Bytes();
    consumer.LinkFrom(&source);
}

// The record as the net file (full) or the net image (compacted) holds it.
inline std::vector<std::uint8_t> WriteRecord(CDravexIcon& icon, bool full)
{
    std::vector<std::uint8_t> buffer(4096);
    const int length = icon.ExchangeRecord(false, buffer, full);
    buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return buffer;
}

// The source ids of the input entries of a stored record whose kind header
// ends at headerLength.
inline std::vector<std::uint16_t> StoredSources(const std::vector<std::uint8_t>& record, std::size_t headerLength)
{
    std::vector<std::uint16_t> sources;
    if (record.size() < 58)
        return sources;
    for (std::size_t i = 0; i < record[56]; ++i) {
        const std::size_t at = headerLength + 8 * i;
        if (at + 2 > record.size())
            break;
        sources.push_back(static_cast<std::uint16_t>(record[at] << 8 | record[at + 1]));
    }
    return sources;
}

}  // namespace nettest
