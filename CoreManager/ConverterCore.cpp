/*
 * Passes the question of hardware encoders on to Conf and reports no Media Foundation
 * implementations.
 */
#include "CoreManager/ConverterCore.h"

#include "Conf/CodecSelection.h"

namespace Tavrin::ConverterCore {

bool IsExistAcceleration(const std::string& codecId)
{
    return Conf::HasHardwareEncoder(codecId);
}

std::vector<std::string> GetMediaFoundationImpls()
{
    return {};
}

}  // namespace Tavrin::ConverterCore
