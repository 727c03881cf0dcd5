/*
 * Supplies two immutable test objects, handed out by their make functions as shared pointers to
 * const. One can be compared for animation, duplicated and coded, and lets a test steer and count
 * its comparisons; the other pairs a given id with a name.
 */
#pragma once
// Small value classes for the collection and coding tests.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesEquatableForAnimation.h"
#include "foundation/KesHash.h"
#include "foundation/KesRedovovID.h"
#include "platform/core/NSScalars.h"

// A value with its own identity (isEqual by pointer) whose animation
// equality looks only at `level`; it counts how often it was asked.
class Swatch final : public KesObject, public KesEquatableForAnimation, public KesDuplicable, public KesCodable {
public:
    static std::shared_ptr<const Swatch> make(double level, QString tag = {}) { return std::make_shared<const Swatch>(level, std::move(tag)); }
    Swatch(double level, QString tag) : level(level), tag(std::move(tag)) {}
    const double level;
    const QString tag;
    // Mutable because tests hold the object as const.
    mutable int asked = 0;
    mutable bool answer = true; // whether equal levels answer YES

    bool isEqualForAnimationTo(const KesObject *other) const override
    {
        // Counted before the type check, so questions about null or another class count too.
        // Levels are compared exactly, with no tolerance.
        ++asked;
        const auto *s = dynamic_cast<const Swatch *>(other);
        return answer && s && s->level == level;
    }
    // Uses the level alone, as the comparison does, so swatches that differ only in tag hash
    // alike. With answer set to false, equal hashes meet unequal objects.
    KesHashValue hashForAnimation() const override { return KesHashForDouble(level); }
    // The copy starts with asked at 0 and answer true, whatever the original holds.
    KesObjectPtr duplicate() const override { return make(level, tag); }
    void encodeWithCoder(KesCoder &coder) const override
    {
        coder.encodeDouble(level, QStringLiteral("level"));
        // An empty tag is not written; decoding turns the absent key back into an empty string.
        if (!tag.isEmpty()) coder.encodeString(tag, QStringLiteral("tag"));
    }
    static std::shared_ptr<const Swatch> initWithCoder(KesDecoder &decoder)
    {
        auto tagText = decoder.decodeObjectOfClass<ns::String>(QStringLiteral("tag"), QStringLiteral("NSString"));
        // A failed tag ends decoding before a half-read object is made.
        if (decoder.failed()) return nullptr;
        return make(decoder.decodeDoubleForKey(QStringLiteral("level")), tagText ? tagText->text() : QString());
    }
    QString className() const override { return QStringLiteral("Swatch"); }
};

// A model object with a logical identity.
class Node final : public KesObject, public KesRedovovIdentifiable {
public:
    static std::shared_ptr<const Node> make(KesRedovovIDPtr id, QString name) { return std::make_shared<const Node>(std::move(id), std::move(name)); }
    Node(KesRedovovIDPtr id, QString name) : m_id(std::move(id)), name(std::move(name)) {}
    KesRedovovIDPtr redovovID() const override { return m_id; }
    QString className() const override { return QStringLiteral("Node"); }

private:
    KesRedovovIDPtr m_id;

public:
    const QString name;
};
