#include "Tracking/Runledger/Details/SessionId.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

namespace Tracking::Details {

std::string MakeSessionId(const QDateTime& localStart)
{
    const QDate date = localStart.date();
    const QTime time = localStart.time();
    // From the system's source: two runs started in the same millisecond get different ids.
    const quint32 random = QRandomGenerator::system()->bounded(100000u, 1000000u);

    const QChar zero('0');
    return QString("%1%2%3-%4%5%6-%7")
        .arg(date.year() % 100, 2, 10, zero)
        .arg(date.month(), 2, 10, zero)
        .arg(date.day(), 2, 10, zero)
        .arg(time.hour(), 2, 10, zero)
        .arg(time.minute(), 2, 10, zero)
        .arg(time.second(), 2, 10, zero)
        .arg(random)
        .toStdString();
}

}  // namespace Tracking::Details
