#include "FreshComweave.h"

#include "app/ComweaveApp.h"

namespace comweavetest {

struct FreshComweave::Instance {
    comweave::CComweaveApp::ScopedInstance scoped;
};

FreshComweave::FreshComweave() : m_Instance(std::make_unique<Instance>()) {}

FreshComweave::~FreshComweave() = default;

void FreshComweave::SetLinkStatus(std::uint32_t status)
{
    comweave::CComweaveApp::Instance().GetLinkManager().SetStatus(status);
}

std::uint32_t FreshComweave::CommsThreadId()
{
    return comweave::CComweaveApp::Instance().GetLinkManager().GetCommsThreadId();
}

}  // namespace comweavetest
