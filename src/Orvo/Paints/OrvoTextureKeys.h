#pragma once
// The keys of the GPU textures that are expensive to build and stay cached in
// the renderer's resource context: the ramp texture of a gradient and the
// texture decoded from image data. Their equality and hash are their whole
// design. A gradient key finds the texture of any animation-equal gradient,
// even another object; an image key compares the address and length of the
// bytes, never their contents, so a lookup costs no pass over a large image
// and one shared buffer is decoded once. The rasterizer's precached textures
// are keyed by a fresh token buffer in the same way. Both hash once, when made.
//
// An image key keeps its QByteArray, so the address stays taken while the key
// lives, and reads it only through constData() (never detaching it).

#include "platform/core/KesObject.h"
#include "values/KesGradient.h"

#include <QtCore/QByteArray>
#include <cstddef>
#include <memory>

class OrvoGradientKey;
using OrvoGradientKeyPtr = std::shared_ptr<const OrvoGradientKey>;

class OrvoGradientKey final : public KesObject {
public:
    // The hash is the gradient's hash for animation.
    explicit OrvoGradientKey(KesGradientPtr gradient);
    static OrvoGradientKeyPtr gradientKeyWithGradient(KesGradientPtr gradient)
    {
        return std::make_shared<const OrvoGradientKey>(std::move(gradient));
    }

    const KesGradientPtr &gradient() const { return m_gradient; }

    QString className() const override { return QStringLiteral("OrvoGradientKey"); }
    // The same hash and an animation-equal gradient.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return m_hash; }

private:
    KesGradientPtr m_gradient;
    KesHashValue m_hash;
};

class OrvoImageKey;
using OrvoImageKeyPtr = std::shared_ptr<const OrvoImageKey>;

class OrvoImageKey final : public KesObject {
public:
    explicit OrvoImageKey(QByteArray data);
    static OrvoImageKeyPtr imageKeyWithData(QByteArray data) { return std::make_shared<const OrvoImageKey>(std::move(data)); }

    const QByteArray &data() const { return m_data; }

    QString className() const override { return QStringLiteral("OrvoImageKey"); }
    // The same hash, the same byte address and the same length.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return m_hash; }

private:
    QByteArray m_data;
    KesHashValue m_hash;
};

// Hash and equality of keys held by pointer, for the resource caches' tables
// (keys hash addresses and lengths, never outside bytes, so no seed is needed).
struct OrvoKeyHasher {
    template <class Pointer>
    std::size_t operator()(const Pointer &key) const
    {
        return key ? std::size_t(key->hash()) : 0;
    }
};

struct OrvoKeyEqual {
    template <class Pointer>
    bool operator()(const Pointer &a, const Pointer &b) const
    {
        return KesIsEqual(a.get(), b.get());
    }
};
