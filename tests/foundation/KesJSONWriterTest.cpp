#include "KesFoundationFixtures.h"
#include "KesJSONTestSupport.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONPrimitive.h"
#include "foundation/KesJSONReferenceCoder.h"
#include "platform/core/KesJSONText.h"
#include "platform/core/NSIndexSet.h"
#include "platform/geometry/CGGeometry.h"

#include "KesTestIdentifiers.h"
#include "KesTestSupport.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

using ns::num;
using ns::str;

using namespace kes_json_test;

TEST(KesJSONTextWriter, DoublesAreTheStandardShortestText)
{
    // Stored texts hold doubles as std::to_chars writes them (plus ".0" when
    // that reads as an integer); the writer's own formatting must give the
    // same bytes for every double, not just for typical ones.
    const auto expected = [](double d) {
        char buffer[64];
        char *end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
        QByteArray text(buffer, end - buffer);
        if (!text.contains('.') && !text.contains('e')) text += ".0";
        return text;
    };
    const auto written = [](double d) {
        KesJSONTextWriter writer(16);
        writer.writeDouble(d);
        return writer.take();
    };
    const double special[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.0 / 3.0, 100.0, 1e4, 1e5, 1e15, 1e16, 1e17, 1e20, 1e21, 1e22,
                              123456789012345680.0, 9007199254740992.0, 9007199254740993.0, 1e-4, 1e-5, 1.5e-5, 0.001234, 1e-7,
                              1e-99, 1e-100, 1e100, 1e99, 5e-324, 2.2250738585072014e-308, 2.2250738585072009e-308,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), 12.5, 1234.5678, 2.0e-3};
    for (double d : special) EXPECT_EQ(written(d), expected(d)) << d;

    // Random bit patterns reach every exponent; short decimals and integers
    // are the values documents hold most, where fixed and scientific forms
    // are closest in length.
    std::mt19937_64 random(20261216);
    int mismatches = 0;
    for (int i = 0; i < 300000 && mismatches < 5; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        const double decimal = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
                               std::pow(10.0, static_cast<int>(random() % 12));
        const double integer = static_cast<double>(random() % 100000) * std::pow(10.0, static_cast<int>(random() % 25));
        for (double value : {d, decimal, integer}) {
            const QByteArray got = written(value), want = expected(value);
            if (got != want) {
                ++mismatches;
                ADD_FAILURE() << "bits " << std::hex << bits << ": " << got.constData() << " instead of " << want.constData();
            }
        }
    }
}
