#include "KesFoundationFixtures.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesMultivalue.h"
#include "foundation/KesValueBoxing.h"

#include "KesTestSupport.h"

#include <cfloat>
#include <cmath>
#include <limits>

using ns::num;
using ns::str;

TEST(KesCoding, RoundDoubleForCoding)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row { double in, out; };
    const Row rows[] = {
        {0.0, 0.0},
        {1.5, 1.5},
        {0.123456789, static_cast<double>(0.12345679f)}, // 8 decimals, then single precision
        {-0.000000005, static_cast<double>(-0.00000001f)}, // half away from zero
        {0.000000004, 0.0},
        {1e20, static_cast<double>(1e20f)},
        {1e300, FLT_MAX}, // finite values beyond single precision saturate
        {-1e300, -FLT_MAX},
        {DBL_MAX, FLT_MAX},
        {inf, inf},
        {-inf, -inf},
    };
    for (const auto &r : rows) EXPECT_EQ(KesRoundDoubleForCoding(r.in), r.out) << r.in;
    EXPECT_TRUE(std::isnan(KesRoundDoubleForCoding(NAN)));
}

namespace {

// A class with defaults: "opacity" defaults to 1, "visible" to YES, "count"
// to 0, "swatch" to a level-0 swatch, "name" has none.
KesObjectPtr styleDefaults(const QString &key, long version)
{
    EXPECT_EQ(version, 0);
    if (key == QLatin1String("opacity")) return num(1.0);
    if (key == QLatin1String("visible")) return num(true);
    if (key == QLatin1String("count")) return num(0);
    if (key == QLatin1String("swatch")) return Swatch::make(0);
    return nullptr;
}

// Swatches that equal a coding default when their levels match.
class DefaultedSwatch final : public KesObject, public KesCodable {
public:
    explicit DefaultedSwatch(double level) : level(level) {}
    const double level;
    void encodeWithCoder(KesCoder &coder) const override { coder.encodeDouble(level, QStringLiteral("level")); }
    bool isEqualForCoding(const KesObject *d) const override
    {
        const auto *s = dynamic_cast<const Swatch *>(d);
        return s && s->level == level;
    }
    QString className() const override { return QStringLiteral("DefaultedSwatch"); }
};

class Style final : public KesObject, public KesCodable {
public:
    double opacity = 1;
    bool visible = true;
    std::int64_t count = 0;
    KesObjectPtr swatch;
    void encodeWithCoder(KesCoder &coder) const override
    {
        KesDefaultCoding::encodeDouble(opacity, QStringLiteral("opacity"), coder, styleDefaults);
        KesDefaultCoding::encodeBool(visible, QStringLiteral("visible"), coder, styleDefaults);
        KesDefaultCoding::encodeInteger(count, QStringLiteral("count"), coder, styleDefaults);
        KesDefaultCoding::encodeObject(swatch, QStringLiteral("swatch"), coder, styleDefaults);
    }
    static std::shared_ptr<const Style> initWithCoder(KesDecoder &decoder)
    {
        auto s = std::make_shared<Style>();
        s->opacity = KesDefaultCoding::decodeDouble(QStringLiteral("opacity"), decoder, styleDefaults);
        s->visible = KesDefaultCoding::decodeBool(QStringLiteral("visible"), decoder, styleDefaults);
        s->count = KesDefaultCoding::decodeInteger(QStringLiteral("count"), decoder, styleDefaults);
        s->swatch = KesDefaultCoding::decodeObject(QStringLiteral("swatch"), decoder, styleDefaults);
        return s;
    }
    QString className() const override { return QStringLiteral("Style"); }
};

} // namespace

TEST(KesDefaultCoding, LeavesOutDefaultsAndReadsThemBack)
{
    KesCodingRegistry::registerClass(QStringLiteral("Style"), [](KesDecoder &d) -> KesObjectPtr { return Style::initWithCoder(d); });
    KesRegisterCodableClass<Swatch>(QStringLiteral("Swatch"));

    auto plain = std::make_shared<Style>();
    plain->swatch = std::make_shared<const DefaultedSwatch>(0);
    KesError error;
    EXPECT_EQ(KesJSONCoder::jsonDataForObject(plain, &error), QByteArray(R"({"#c":"Style"})"));

    auto changed = std::make_shared<Style>();
    changed->opacity = 0.5;
    changed->visible = false;
    changed->count = 3;
    changed->swatch = Swatch::make(0); // Swatch does not answer isEqualForCoding: it is always written
    const QByteArray json = KesJSONCoder::jsonDataForObject(changed, &error);
    EXPECT_EQ(json, QByteArray(R"({"#c":"Style","opacity":0.5,"visible":false,"count":3,"swatch":{"#c":"Swatch","level":0.0}})"));

    // A stored object without the keys reads the defaults (objects as their duplicate).
    auto read = kes_cast<Style>(KesJSONDecoder::objectFromJSONData(R"({"#c":"Style"})", &error));
    ASSERT_TRUE(read) << error.message.toStdString();
    EXPECT_EQ(read->opacity, 1.0);
    EXPECT_TRUE(read->visible);
    EXPECT_EQ(read->count, 0);
    auto swatch = kes_cast<Swatch>(read->swatch);
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->level, 0);

    auto back = kes_cast<Style>(KesJSONDecoder::objectFromJSONData(json, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->opacity, 0.5);
    EXPECT_FALSE(back->visible);
    EXPECT_EQ(back->count, 3);
}

TEST(KesDefaultCoding, WithoutDefaultsEverythingIsWritten)
{
    struct Plain final : KesObject, KesCodable {
        void encodeWithCoder(KesCoder &coder) const override
        {
            KesDefaultCoding::encodeDouble(1, QStringLiteral("opacity"), coder, nullptr);
            KesDefaultCoding::encodeInteger(0, QStringLiteral("count"), coder, nullptr);
        }
        QString className() const override { return QStringLiteral("Plain"); }
    };
    EXPECT_EQ(KesJSONCoder::jsonDataForObject(std::make_shared<Plain>(), nullptr), QByteArray(R"({"#c":"Plain","opacity":1.0,"count":0})"));
}

TEST(KesCodingRegistry, UnknownAndRetiredNames)
{
    EXPECT_EQ(KesCodingRegistry::classNamed(QStringLiteral("NoSuchClass")), nullptr);
    ASSERT_TRUE(KesCodingRegistry::classNamed(QStringLiteral("NSSet")));
    EXPECT_TRUE(KesCodingRegistry::classNamed(QStringLiteral("NSSet"))->isKesJSONPrimitive());

    KesRegisterCodableClass<Swatch>(QStringLiteral("SwatchNow"));
    KesCodingRegistry::registerAlias(QStringLiteral("SwatchThen"), QStringLiteral("SwatchNow"));
    KesError error;
    auto s = kes_cast<Swatch>(KesJSONDecoder::objectFromJSONData(R"({"#c":"SwatchThen","level":2})", &error));
    ASSERT_TRUE(s) << error.message.toStdString();
    EXPECT_EQ(s->level, 2);

    // An unknown class is an error, never an instantiation.
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(R"({"#c":"Launcher","path":"/bin/sh"})", &error));
    EXPECT_EQ(error.code, KesCodingError_UnknownClass);
    EXPECT_EQ(error.message, QStringLiteral("Unknown class Launcher"));
}

TEST(KesCoding, MultivalueCannotBeCoded)
{
    // Never registered: a stored one is an unknown class, not an abort.
    KesError error;
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(R"({"#c":"KesMultivalue"})", &error));
    EXPECT_EQ(error.code, KesCodingError_UnknownClass);
}

TEST(KesCoding, MultivalueEncodingFails)
{
    EXPECT_KES_ASSERTION(KesJSONCoder::jsonDataForObject(KesMultivalue::multivalueWithNSNumber(), nullptr),
                         "KesMultivalue cannot be encoded due to equalityFunction.");
}

TEST(KesDefaultCoding, DoublesMatchTheirDefaultExactlyAndPointsWithinTheTolerance)
{
    auto nearly = std::make_shared<Style>();
    nearly->swatch = std::make_shared<const DefaultedSwatch>(0);
    nearly->opacity = 1.00000001; // not the default: written, and stored as single precision makes it 1.0
    KesError error;
    EXPECT_EQ(KesJSONCoder::jsonDataForObject(nearly, &error), QByteArray(R"({"#c":"Style","opacity":1.0})"));
    nearly->opacity = 1.0;
    EXPECT_EQ(KesJSONCoder::jsonDataForObject(nearly, &error), QByteArray(R"({"#c":"Style"})"));

    struct Anchor final : KesObject, KesCodable {
        cg::Point at;
        static KesObjectPtr defaults(const QString &key, long) { return key == QLatin1String("at") ? kes::valueWithCGPoint(cg::Point(0.5, 0.5)) : nullptr; }
        void encodeWithCoder(KesCoder &coder) const override { KesDefaultCoding::encodeCGPoint(at, QStringLiteral("at"), coder, defaults); }
        QString className() const override { return QStringLiteral("Anchor"); }
    };
    auto anchor = std::make_shared<Anchor>();
    for (const auto &[point, written] : std::vector<std::pair<cg::Point, bool>>{
             {{0.5, 0.5}, false}, {{0.50009, 0.49991}, false}, {{0.5002, 0.5}, true}}) {
        anchor->at = point;
        KesError pointError;
        const QByteArray json = KesJSONCoder::jsonDataForObject(anchor, &pointError);
        EXPECT_EQ(json.contains("KesPoint2D"), written) << point.x << ", " << point.y << ": " << json.toStdString();
    }
}
