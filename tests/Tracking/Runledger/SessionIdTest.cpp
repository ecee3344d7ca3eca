/*
 * Checks the text form of a session id: a date, a time and a random number, joined by hyphens. The
 * parameterized test varies the start time and compares the prefix, while the other holds the time
 * still and draws repeatedly to see the rest change.
 */
#include "Tracking/Runledger/Details/SessionId.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <set>

namespace Tracking::Details {
namespace {

struct DateRow {
    const char* name;
    QDateTime start;
    const char* datePart;
};

class SessionIdDateTest : public testing::TestWithParam<DateRow> {};

TEST_P(SessionIdDateTest, DatePartHasTwoDigitsPerField)
{
    const QString id = QString::fromStdString(MakeSessionId(GetParam().start));
    EXPECT_TRUE(id.startsWith(GetParam().datePart)) << id.toStdString();
    // 6 + 1 + 6 + 1 + 6 characters; a field that lost its leading zero would shorten the id.
    EXPECT_EQ(id.size(), 20);
}

// The rows pin the edges: 2107 keeps only 07, and 23:59:59.999 stays 235959 because milliseconds
// are cut off, not rounded up.
INSTANTIATE_TEST_SUITE_P(
    Dates, SessionIdDateTest,
    testing::Values(
        DateRow{"January", QDateTime(QDate(2026, 1, 5), QTime(3, 4, 9, 0)), "260105-030409-"},
        DateRow{"December", QDateTime(QDate(2026, 12, 14), QTime(8, 59, 0, 250)), "261214-085900-"},
        DateRow{"CenturyYear", QDateTime(QDate(2000, 10, 31), QTime(23, 59, 59, 999)), "001031-235959-"},
        DateRow{"EarlyInCentury", QDateTime(QDate(2107, 2, 28), QTime(0, 0, 1, 1)), "070228-000001-"}),
    [](const testing::TestParamInfo<DateRow>& row) { return std::string(row.param.name); });

TEST(SessionIdTest, RandomPartIsSixDigitsAndNotFixedByTheTime)
{
    // The random part runs from 100000 to 999999, so it needs no zero padding.
    const QRegularExpression format("^\\d{6}-\\d{6}-[1-9]\\d{5}$");
    const QDateTime start(QDate(2026, 12, 14), QTime(8, 59, 0, 0));
    std::set<std::string> ids;
    for (int run = 0; run < 50; ++run) {
        const std::string id = MakeSessionId(start);
        ASSERT_TRUE(format.match(QString::fromStdString(id)).hasMatch()) << id;
        ids.insert(id);
    }
    // Runs started at the same moment: 50 draws of 900,000 values all alike would be a fixed seed.
    EXPECT_GT(ids.size(), 1u);
}

}  // namespace
}  // namespace Tracking::Details
