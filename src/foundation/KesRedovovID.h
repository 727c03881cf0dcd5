#pragma once
// The logical identifier of a model object: 16 bytes, kept across versions,
// written as standard base64 text (24 characters). The document model builds
// its typed identifier family on the same form.

#include "platform/core/KesObject.h"

#include <array>
#include <cstdint>

struct KesError;
class KesRedovovID;
using KesRedovovIDPtr = std::shared_ptr<const KesRedovovID>;

class KesRedovovID final : public KesObject {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    static KesRedovovIDPtr random();
    static KesRedovovIDPtr redovovIDWithBytes(const Bytes &bytes);
    // The identifier of a text form; nil with an error when the text is not
    // base64 of exactly 16 bytes, or names the all-zero identifier.
    static KesRedovovIDPtr redovovIDFromStringRepresentation(const QString &text, KesError *error = nullptr);

    explicit KesRedovovID(const Bytes &bytes) : m_bytes(bytes) {}
    const Bytes &bytes() const { return m_bytes; }
    QString stringRepresentation() const;

    QString className() const override { return QStringLiteral("KesRedovovID"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override { return stringRepresentation(); }

private:
    Bytes m_bytes;
};

// Objects with a logical identity.
class KesRedovovIdentifiable {
public:
    virtual ~KesRedovovIdentifiable() = default;
    virtual KesRedovovIDPtr redovovID() const = 0;
};
