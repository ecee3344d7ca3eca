#include "src/Applications/Ostrane/Nags/NagActionStrategy.h"

#include <glog/logging.h>

void NagActionStrategy::SetSurveySender(SurveySender sender)
{
    m_surveySender = std::move(sender);
}

void NagActionStrategy::Run(const QString& trigger, const QString& action)
{
    if (action == QLatin1String("collectEmail") || action == QLatin1String("sendNPSInfo")) {
        if (m_surveySender)
            m_surveySender(action);
        else
            LOG(WARNING) << "No survey sender for " << action.toStdString() << " of " << trigger.toStdString();
        return;
    }
    if (action != QLatin1String("close"))
        LOG(WARNING) << "Unknown message-screen action " << action.toStdString() << " of " << trigger.toStdString();
}
