/*
 * Answers the calibration message with a scripted reading: it checks the key, notes the request,
 * then refuses or returns the reading.
 */
#include "CalibrationReplies.h"

#include "loggersim/LoggerModel.h"

#include <bit>

namespace loggersim {

Reply ReadCal(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 2))
        return Reply::Error(kErrorBadRequest, "Request too short");
    const LoggerModel::ChannelRange key{in.U8(0), in.U8(1)};
    c.model.readCalRequests.push_back(key);
    if (c.model.refusedReadings.count(key))
        return Reply::Error(kErrorReadingRefused, "Reading refused");
    float reading = 0;
    const auto it = c.model.calibratedReadings.find(key);
    if (it != c.model.calibratedReadings.end() && !it->second.empty()) {
        // Readings are used up in order, but the last one stays: with 1.5 and 2.5 scripted, the
        // answers are 1.5, 2.5, 2.5. A key without readings gives 0.
        reading = it->second.front();
        if (it->second.size() > 1)
            it->second.erase(it->second.begin());
    }
    return Reply::Data(c.Write().U32(std::bit_cast<std::uint32_t>(reading)).Take());
}

}  // namespace loggersim
