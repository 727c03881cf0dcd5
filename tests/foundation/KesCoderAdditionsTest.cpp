/*
 * Checks helpers that store points and identifiers through a coder, and helpers that turn
 * pasteboard items into content objects, with a map and callbacks in place of an archive and a
 * pasteboard. MapCoder encodes and decodes over one map, so a test can read back, inspect or spoil
 * what was written under a key. Source chooses a type for an item and wraps its reader, still
 * uncalled, in a Content.
 */
#include "foundation/KesCoderAdditions.h"

#include "KesLogCapture.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// Keys and values in a map, as a keyed archive holds them.
struct MapCoder final : KesCoder, KesDecoder {
    std::map<QString, KesObjectPtr> values;
    void encodeObject(const KesObjectPtr &object, const QString &key) override { values[key] = object; }
    void encodeDouble(double value, const QString &key) override { values[key] = ns::num(value); }
    void encodeInteger(std::int64_t value, const QString &key) override { values[key] = ns::Number::numberWithInteger(value); }
    void encodeBool(bool value, const QString &key) override { values[key] = ns::num(value); }
    bool containsValueForKey(const QString &key) const override { return values.count(key) > 0; }
    // Testing with count first matters: operator[] alone would insert a null entry for a missing
    // key, and containsValueForKey would then answer true.
    KesObjectPtr decodeObjectForKey(const QString &key) override { return values.count(key) ? values[key] : nullptr; }
    double decodeDoubleForKey(const QString &) override { return 0; }
    std::int64_t decodeIntegerForKey(const QString &) override { return 0; }
    bool decodeBoolForKey(const QString &) override { return false; }
};

struct Content final : KesObject {
    QString type;
    std::function<QByteArray()> data;
};

struct Source final : kes::KesContentObjectSource {
    // The first acceptable type in the item's own order wins; an empty answer makes contentObjects
    // leave the item out.
    QString bestUTIForContentObjectFromUTIs(const QStringList &types) const override
    {
        for (const QString &t : types)
            if (t == "public.png" || t == "public.file-url") return t;
        return QString();
    }
    KesObjectPtr contentObjectWithUTI(const QString &type, std::function<QByteArray()> data) const override
    {
        auto c = std::make_shared<Content>();
        c->type = type;
        c->data = std::move(data);
        return c;
    }
    long contentTypeOfContentObject(const KesObject &object) const override
    {
        return static_cast<const Content &>(object).type.isEmpty() ? 0 : 1;
    }
};
} // namespace

TEST(KesCoderAdditions, PointsAndIdentifiers)
{
    MapCoder coder;
    // Seventeen significant digits bring a double back exactly, which is why the coordinates are
    // compared below with no tolerance.
    kes::encodeCGPoint(coder, cg::Point(0.1, -2.5), "p");
    EXPECT_EQ(kes_cast<ns::String>(coder.values["p"])->text(), "{0.10000000000000001, -2.5}");
    const cg::Point p = kes::decodeCGPointForKey(coder, "p");
    EXPECT_EQ(p.x, 0.1);
    EXPECT_EQ(p.y, -2.5);
    coder.encodeString("{nonsense}", "bad");
    EXPECT_EQ(kes::decodeCGPointForKey(coder, "bad"), cg::Point(0, 0));
    EXPECT_TRUE(coder.failed()); // an unreadable point is a decoding error
    EXPECT_EQ(kes::decodeCGPointForKey(coder, "missing"), cg::Point(0, 0));

    struct Identified final : KesObject, KesRedovovIdentity {
        KesRedovovIDPtr id = KesRedovovID::random();
        KesRedovovIDPtr redovovID() const override { return id; }
    } identified;
    const KesRedovovIDPtr id = identified.id;
    kes::encodeRedovovIDOfObject(coder, identified);
    const KesRedovovIDPtr back = kes::decodeRedovovID(coder);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stringRepresentation(), id->stringRepresentation());

    const KesLogCapture capture;
    // An empty coder has no identifier stored: decoding still answers one, and logs the message
    // checked below. The capture has to exist before that call.
    MapCoder old;
    EXPECT_TRUE(kes::decodeRedovovID(old));
    EXPECT_TRUE(capture.lines.join("\n").contains("This migration should only be temporary, remove this condition."));

    // Unlike a missing identifier, an unreadable one gives null and marks the coder failed. A new
    // coder is needed because the first has already failed.
    MapCoder damaged;
    damaged.encodeString("!!", "redovovID");
    EXPECT_FALSE(kes::decodeRedovovID(damaged));
    EXPECT_TRUE(damaged.failed());
}

TEST(KesCoderAdditions, PasteboardContentObjects)
{
    int reads = 0;
    const auto data = [&](const QString &type) {
        ++reads;
        return type.toUtf8();
    };
    const std::vector<kes::KesPasteboardItem> items = {
        {{"public.utf8-plain-text", "public.png"}, data},
        {{"public.plain-text"}, data}, // no content: left out
        {{"public.file-url"}, data},
    };
    const Source source;
    const auto objects = kes::contentObjects(items, source);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(reads, 0); // nothing read until asked for
    const auto &first = static_cast<const Content &>(*objects[0]);
    EXPECT_EQ(first.type, "public.png");
    // The reader takes no type here, because the chosen one was bound when the object was made;
    // the item's first type would give other bytes.
    EXPECT_EQ(first.data(), QByteArray("public.png"));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(kes::contentObjects({}, source).empty());
}
