// Advert revenue: every report the mediation layer sends for a format becomes the general and the
// per-format revenue event of the second analytics service, unless its revenue is unknown.
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace gh::game::test {
namespace {

struct RevenueCase {
    const char* format;
    double revenue;
    bool sent;
    const char* value; // as the recorder prints it
};

TEST(AdRevenue, ReportsBecomeEventsUnlessTheRevenueIsUnknown)
{
    const RevenueCase cases[] = {
        {"banner", 0.0012, true, "0.001200"},
        {"interstitial", 0.05, true, "0.050000"},
        {"rewarded", 0.0, true, "0.000000"},
        {"mrec", 1.5, true, "1.500000"},
        {"banner", -1.0, false, ""},
        {"rewarded", std::numeric_limits<double>::quiet_NaN(), false, ""},
    };
    CoreWorld w(true);
    w.CreateCore();
    w.Frames(2);
    IAdvertising& ads = *w.ads;
    auto listFor = [&](const std::string& f) -> EventList<const AdRevenueReport&>& {
        if (f == "banner") return ads.onBannerRevenuePaid;
        if (f == "interstitial") return ads.onInterstitialRevenuePaid;
        if (f == "rewarded") return ads.onRewardedRevenuePaid;
        return ads.onMRecRevenuePaid;
    };
    for (const RevenueCase& c : cases) {
        w.analyticsSecond->events.clear();
        AdRevenueReport r;
        r.Revenue = c.revenue;
        listFor(c.format).Invoke(r);
        if (!c.sent) {
            EXPECT_TRUE(w.analyticsSecond->events.empty()) << c.format << " " << c.revenue;
            continue;
        }
        std::string params = std::string("{value=") + c.value + ",currency=USD}";
        ASSERT_EQ(w.analyticsSecond->events.size(), 2u) << c.format;
        EXPECT_EQ(w.analyticsSecond->events[0], "ad_revenue" + params);
        EXPECT_EQ(w.analyticsSecond->events[1], std::string("ad_revenue_") + c.format + params);
    }
}

} // namespace
} // namespace gh::game::test
