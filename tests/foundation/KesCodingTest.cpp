/*
 * Checks how objects go to JSON and back: rounding of doubles, leaving out values that match a
 * default, supplying defaults for missing keys, and finding classes by their stored name. Style
 * writes and reads through the same default provider, because a key left out on writing can only
 * be restored from the same table on reading. Encoding takes the "#c" name from className, while
 * decoding looks that name up in the registry, so a class has to be registered before its objects
 * are read. The registry is reached through static functions and shared by the tests, which is why
 * those about lookups use names of their own.
 */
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
#include <functional>
#include <limits>
#include <tuple>

using ns::num;
using ns::str;

TEST(KesCoding, RoundDoubleForCoding)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row { double in, out; };
    // Counted in units of the eighth decimal, -0.000000005 is -0.5 and goes to -1, while
    // 0.000000004 is 0.4 and goes to 0. The expected values pass through float because the result
    // is a double that holds a single-precision number.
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
    // NaN is unequal to everything, itself included, so it cannot be a row compared with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(KesRoundDoubleForCoding(NAN)));
}

namespace {

// A class with defaults: "opacity" defaults to 1, "visible" to YES, "count"
// to 0, "swatch" to a level-0 swatch, "name" has none.
KesObjectPtr styleDefaults(const QString &key, long version)
{
    // This runs inside the coding calls, so a Style coded with another version number fails here.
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
    // The default is a Swatch, not a DefaultedSwatch, so the comparison goes across classes. With
    // no default d is null, the cast answers null too, and the value counts as different.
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
    // The order of these calls is the order of the keys in the JSON, which the tests compare byte
    // for byte.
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
    // The scalars already hold their defaults. This swatch calls itself equal to the level-0
    // default, so its key is left out as well and only the class name remains.
    plain->swatch = std::make_shared<const DefaultedSwatch>(0);
    KesError error;
    EXPECT_EQ(KesJSONCoder::jsonDataForObject(plain, &error), QByteArray(R"({"#c":"Style"})"));

    auto changed = std::make_shared<Style>();
    changed->opacity = 0.5;
    changed->visible = false;
    changed->count = 3;
    changed->swatch = Swatch::make(0); // Swatch does not answer isEqualForCoding: it is always written
    const QByteArray json = KesJSONCoder::jsonDataForObject(changed, &error);
    // A double keeps its decimal point even when whole (0.0), while an integer has none (3).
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

    // Opacity, visibility and count all differ from their defaults here, so a value taken from the
    // table instead of the text would show.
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
            // These are the values Style leaves out as defaults; with a null provider there is
            // nothing to match, so both are written.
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

    // The alias leads from the stored name to a registered name, not to a class: SwatchThen is
    // looked up as SwatchNow, which then builds the Swatch.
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
    // Reading a stored multivalue reports an ordinary error, but trying to write one is an
    // assertion, so callers must keep multivalues out of what they encode.
    EXPECT_KES_ASSERTION(KesJSONCoder::jsonDataForObject(KesMultivalue::multivalueWithNSNumber(), nullptr),
                         "KesMultivalue cannot be encoded due to equalityFunction.");
}

TEST(KesDefaultCoding, DoublesMatchTheirDefaultExactlyAndPointsWithinTheTolerance)
{
    auto nearly = std::make_shared<Style>();
    nearly->swatch = std::make_shared<const DefaultedSwatch>(0);
    nearly->opacity = 1.00000001; // not the default: written, and stored as single precision makes it 1.0
    KesError error;
    // The comparison with the default comes before the rounding. In the other order 1.00000001
    // would already be 1.0, and the key would be left out as in the next check.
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
    // The second point is off by 0.00009 on each axis and still counts as the default; the third
    // is off by 0.0002 on x and is written. The tolerance lies between these two offsets.
    for (const auto &[point, written] : std::vector<std::pair<cg::Point, bool>>{
             {{0.5, 0.5}, false}, {{0.50009, 0.49991}, false}, {{0.5002, 0.5}, true}}) {
        anchor->at = point;
        KesError pointError;
        const QByteArray json = KesJSONCoder::jsonDataForObject(anchor, &pointError);
        EXPECT_EQ(json.contains("KesPoint2D"), written) << point.x << ", " << point.y << ": " << json.toStdString();
    }
}

namespace {

// The default a Holder reads for its missing "part"; the tests change it between reads.
KesObjectPtr &holderDefault()
{
    // The provider is a plain function that gets only a key and a version, so the test hands it
    // the current default through this one static slot.
    static KesObjectPtr value;
    return value;
}

class Holder final : public KesObject, public KesCodable {
public:
    KesObjectPtr part;
    void encodeWithCoder(KesCoder &) const override {}
    static KesObjectPtr defaults(const QString &key, long) { return key == QLatin1String("part") ? holderDefault() : nullptr; }
    static std::shared_ptr<const Holder> initWithCoder(KesDecoder &decoder)
    {
        auto h = std::make_shared<Holder>();
        h->part = KesDefaultCoding::decodeObject(QStringLiteral("part"), decoder, defaults);
        return h;
    }
    QString className() const override { return QStringLiteral("Holder"); }
};

// Neither an adopter of KesDuplicable nor a platform value: its default is answered as it is.
class Unduplicable final : public KesObject {
public:
    QString className() const override { return QStringLiteral("Unduplicable"); }
};

} // namespace

// Missing keys read their default's duplicate, a fresh object per read;
// the defaults change between rows, to another object of the same class, of
// another class, or one made for the question alone, and each read answers
// for the default it was given.
TEST(KesDefaultCoding, EachMissingKeyReadsAFreshDuplicateOfTheDefaultItWasGiven)
{
    KesCodingRegistry::registerClass(QStringLiteral("Holder"), [](KesDecoder &d) -> KesObjectPtr { return Holder::initWithCoder(d); });
    // The fresh answers expect a new object with the default's content; TheDefault expects the
    // very same pointer.
    enum class Answer { FreshSwatch, FreshString, TheDefault };
    struct Row {
        const char *name;
        std::function<KesObjectPtr()> make;
        bool heldByTable; // the default outlives the read, as in a class's table
        Answer answer;
    };
    // Levels and tags differ in every swatch row, so a duplicate made from an earlier row's
    // default would fail the comparison of contents.
    const Row rows[] = {
        {"a held swatch", [] { return Swatch::make(2, QStringLiteral("a")); }, true, Answer::FreshSwatch},
        {"another held swatch", [] { return Swatch::make(3, QStringLiteral("b")); }, true, Answer::FreshSwatch},
        {"a held string", [] { return str(QStringLiteral("text")); }, true, Answer::FreshString},
        {"a held object that cannot be duplicated", [] { return std::make_shared<const Unduplicable>(); }, true, Answer::TheDefault},
        {"a swatch made for the read", [] { return Swatch::make(4, QStringLiteral("c")); }, false, Answer::FreshSwatch},
        {"a held swatch again", [] { return Swatch::make(5, QStringLiteral("d")); }, true, Answer::FreshSwatch},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // For held rows this is the default itself, kept alive across both reads. For the row made
        // for the read it is only a spare, since each pass calls make again.
        const KesObjectPtr kept = row.make();
        std::vector<KesObjectPtr> reads;
        for (int i = 0; i < 2; ++i) {
            // A default made for the read is held by the provider alone.
            holderDefault() = row.heldByTable ? kept : row.make();
            KesError error;
            auto holder = kes_cast<Holder>(KesJSONDecoder::objectFromJSONData(R"({"#c":"Holder"})", &error));
            ASSERT_TRUE(holder) << error.message.toStdString();
            // Copied only after the read: a copy taken earlier would be a second owner, and the
            // provider would no longer hold the default alone.
            const KesObjectPtr defaultValue = holderDefault();
            holderDefault() = nullptr;
            ASSERT_TRUE(holder->part);
            switch (row.answer) {
            case Answer::FreshSwatch: {
                const auto swatch = kes_cast<Swatch>(holder->part);
                const auto original = kes_cast<Swatch>(defaultValue);
                ASSERT_TRUE(swatch && original);
                // This compares addresses, so it fails if the default itself was handed out; the
                // next two lines compare the contents.
                EXPECT_NE(swatch, original);
                EXPECT_EQ(swatch->level, original->level);
                EXPECT_EQ(swatch->tag, original->tag);
                break;
            }
            case Answer::FreshString: {
                const auto text = kes_cast<ns::String>(holder->part);
                ASSERT_TRUE(text);
                EXPECT_NE(text, defaultValue);
                EXPECT_EQ(text->text(), QStringLiteral("text"));
                break;
            }
            case Answer::TheDefault: EXPECT_EQ(holder->part, defaultValue); break;
            }
            // Keeping the first part alive stops its address from being reused for the second,
            // which would make two separate duplicates look like one object.
            reads.push_back(holder->part);
        }
        if (row.answer != Answer::TheDefault) {
            EXPECT_NE(reads[0], reads[1]);
        }
    }
}

namespace {

// A class registered under a name answers its tag, so that a lookup can tell which registration it found.
void registerTagged(const QString &name, const QString &tag)
{
    // The tag is captured by value because the registry keeps the function after this call has
    // returned.
    KesCodingRegistry::registerClass(name, [tag](KesDecoder &) -> KesObjectPtr { return str(tag); });
}

QString tagOf(const KesCodingClassPtr &type)
{
    // "nil" means that no class was found and "?" that a class was found but built no string, so
    // neither can pass for a tag. The empty decoder is enough because the tagged classes ignore
    // it.
    if (!type) return QStringLiteral("nil");
    KesJSONDecoder decoder;
    const auto text = kes_cast<ns::String>(type->initWithCoder(decoder));
    return text ? text->text() : QStringLiteral("?");
}

} // namespace

// Lookups answer the registry as it is at each question: names asked for
// before their registration, replaced classes, aliases added after a lookup
// and names that share the first look-up slot (same length, same ends, same
// scope) answer their own classes in every scope.
TEST(KesCodingRegistry, EveryLookupAnswersTheRegistryAsItIsThen)
{
    using Scope = KesCodingAliasScope;
    struct Step {
        std::function<void()> change; // done before the lookups of the step
        std::vector<std::tuple<const char *, Scope, const char *>> lookups;
    };
    // The steps build on each other and must run in this order. LookupFirstA is asked for before
    // it exists, then answers "one", then "two" once replaced, so a remembered miss or an old
    // class would show. LookupOlderA is also missed first; its alias then answers "two", the
    // target's current class, in the OwnTexts scope alone, and stays nil even for Everywhere. A
    // class registered directly answers in each scope asked.
    const Step steps[] = {
        {[] {}, {{"LookupFirstA", Scope::Everywhere, "nil"}, {"LookupFirstA", Scope::OwnTexts, "nil"}}},
        {[] { registerTagged(QStringLiteral("LookupFirstA"), QStringLiteral("one")); },
         {{"LookupFirstA", Scope::Everywhere, "one"}, {"LookupFirstA", Scope::InlineObjects, "one"}, {"LookupFirstA", Scope::OwnTexts, "one"}}},
        {[] { registerTagged(QStringLiteral("LookupFirstA"), QStringLiteral("two")); },
         {{"LookupFirstA", Scope::Everywhere, "two"}, {"LookupFirstA", Scope::OwnTexts, "two"}}},
        {[] {}, {{"LookupOlderA", Scope::OwnTexts, "nil"}, {"LookupOlderA", Scope::InlineObjects, "nil"}}},
        {[] { KesCodingRegistry::registerAlias(QStringLiteral("LookupOlderA"), QStringLiteral("LookupFirstA"), Scope::OwnTexts); },
         {{"LookupOlderA", Scope::OwnTexts, "two"}, {"LookupOlderA", Scope::InlineObjects, "nil"}, {"LookupOlderA", Scope::Everywhere, "nil"}}},
        {[] {
             // These names differ only in their seventh letter, and the lookups alternate between
             // them, so an answer kept for one and given for the other would show. LookupZmidA has
             // the same shape but no class, and has to stay nil.
             registerTagged(QStringLiteral("LookupXmidA"), QStringLiteral("x"));
             registerTagged(QStringLiteral("LookupYmidA"), QStringLiteral("y"));
         },
         {{"LookupXmidA", Scope::Everywhere, "x"},
          {"LookupYmidA", Scope::Everywhere, "y"},
          {"LookupXmidA", Scope::Everywhere, "x"},
          {"LookupYmidA", Scope::InlineObjects, "y"},
          {"LookupXmidA", Scope::InlineObjects, "x"},
          {"LookupYmidA", Scope::Everywhere, "y"},
          {"LookupZmidA", Scope::Everywhere, "nil"}}},
    };
    int index = 0;
    for (const Step &step : steps) {
        step.change();
        for (const auto &[name, scope, tag] : step.lookups)
            EXPECT_EQ(tagOf(KesCodingRegistry::classNamed(QString::fromLatin1(name), scope)), QString::fromLatin1(tag))
                << "step " << index << ", " << name << " in scope " << static_cast<int>(scope);
        ++index;
    }
}
