#pragma once
// The paints of the GPU renderer: how the triangles of a surface's fill or
// stroke paths are coloured. The surface composer makes them from the model's
// paints while it builds the surface tree; the path renderer picks its
// pipeline by the paint's shader family ("operationRender" + shaderPaint())
// and uploads what the paint needs. Every paint is immutable; copying shares
// the pointer.
//
// Image (and video) paints point at the encoded bytes of the model's image
// resource, one QByteArray shared by every copy of a model. They are told
// apart by the address of those bytes, never by their contents, so the
// paints keep the QByteArray itself (the address stays taken while they
// live) and read it only through constData(): a detached copy would be a
// second image with a second texture.

#include "Orvo/Surfaces/OrvoSurfaceID.h"
#include "Orvo/Surfaces/OrvoUtilities.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CGGeometry.h"
#include "values/KesGradient.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

class KesColor;

// Whether encoded bytes placed in a fitted rect give an image or video paint:
// the bytes are not empty and width × height > 0. A layer narrowed to a line
// or an image of no size gives no paint, as a missing resource does.
bool OrvoPaintCanShowData(const QByteArray &data, const cg::Rect &rect);

class OrvoPaint;
using OrvoPaintPtr = std::shared_ptr<const OrvoPaint>;

class OrvoPaint : public KesObject {
public:
    explicit OrvoPaint(bool isTransparent) : m_isTransparent(isTransparent) {}

    // Whether the paint may leave pixels of its area less than opaque.
    bool isTransparent() const { return m_isTransparent; }
    // The name of the paint's shader family, also the suffix of its fragment
    // function ("orvoFragment" + name). The base class has none.
    virtual QString shaderPaint() const;

    QString className() const override { return QStringLiteral("OrvoPaint"); }

private:
    bool m_isTransparent;
};

class OrvoPaint_Color;
using OrvoPaint_ColorPtr = std::shared_ptr<const OrvoPaint_Color>;

class OrvoPaint_Color final : public OrvoPaint {
public:
    // Transparent when the alpha is below 1 (a NaN alpha is opaque).
    explicit OrvoPaint_Color(OrvoColor color);
    // (0, 0, 0, 0): a fully transparent paint.
    OrvoPaint_Color() : OrvoPaint_Color(OrvoColor{0, 0, 0, 0}) {}
    static OrvoPaint_ColorPtr paintWithColor(OrvoColor color) { return std::make_shared<const OrvoPaint_Color>(color); }
    // From the colour's hue, saturation and brightness in sRGB (not its cached
    // RGB) and its alpha.
    static OrvoPaint_ColorPtr paintWithKesColor(const KesColor &color);
    // A new opaque paint on every call.
    static OrvoPaint_ColorPtr black() { return paintWithColor({0, 0, 0, 1}); }
    static OrvoPaint_ColorPtr red() { return paintWithColor({1, 0, 0, 1}); }
    static OrvoPaint_ColorPtr green() { return paintWithColor({0, 1, 0, 1}); }
    static OrvoPaint_ColorPtr blue() { return paintWithColor({0, 0, 1, 1}); }
    static OrvoPaint_ColorPtr white() { return paintWithColor({1, 1, 1, 1}); }

    OrvoColor color() const { return m_color; }

    QString shaderPaint() const override { return QStringLiteral("Color"); }
    QString className() const override { return QStringLiteral("OrvoPaint_Color"); }
    // The same object, or a colour paint whose components are equal as floats.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;

private:
    OrvoColor m_color;
};

// The stops of a gradient paint; only its three kinds are made. Gradient
// paints compare by identity: their textures are found by OrvoGradientKey.
class OrvoPaint_Gradient : public OrvoPaint {
public:
    // Transparent when any stop's alpha is below 1.
    explicit OrvoPaint_Gradient(KesGradientPtr gradient);

    const KesGradientPtr &gradient() const { return m_gradient; }
    QString className() const override { return QStringLiteral("OrvoPaint_Gradient"); }

private:
    KesGradientPtr m_gradient;
};

class OrvoPaint_GradientLinear;
using OrvoPaint_GradientLinearPtr = std::shared_ptr<const OrvoPaint_GradientLinear>;

// Points are in the surface's coordinate space.
class OrvoPaint_GradientLinear final : public OrvoPaint_Gradient {
public:
    OrvoPaint_GradientLinear(KesGradientPtr gradient, OrvoFloat2 start, OrvoFloat2 end)
        : OrvoPaint_Gradient(std::move(gradient)), m_start(start), m_end(end)
    {
    }
    static OrvoPaint_GradientLinearPtr paintWithKesGradient(KesGradientPtr gradient, OrvoFloat2 start, OrvoFloat2 end)
    {
        return std::make_shared<const OrvoPaint_GradientLinear>(std::move(gradient), start, end);
    }

    OrvoFloat2 start() const { return m_start; }
    OrvoFloat2 end() const { return m_end; }

    QString shaderPaint() const override { return QStringLiteral("GradientLinear"); }
    QString className() const override { return QStringLiteral("OrvoPaint_GradientLinear"); }

private:
    OrvoFloat2 m_start;
    OrvoFloat2 m_end;
};

class OrvoPaint_GradientRadial;
using OrvoPaint_GradientRadialPtr = std::shared_ptr<const OrvoPaint_GradientRadial>;

// Centre in surface space, radius in surface units.
class OrvoPaint_GradientRadial final : public OrvoPaint_Gradient {
public:
    OrvoPaint_GradientRadial(KesGradientPtr gradient, OrvoFloat2 center, float radius)
        : OrvoPaint_Gradient(std::move(gradient)), m_center(center), m_radius(radius)
    {
    }
    static OrvoPaint_GradientRadialPtr paintWithKesGradient(KesGradientPtr gradient, OrvoFloat2 center, float radius)
    {
        return std::make_shared<const OrvoPaint_GradientRadial>(std::move(gradient), center, radius);
    }

    OrvoFloat2 center() const { return m_center; }
    float radius() const { return m_radius; }

    QString shaderPaint() const override { return QStringLiteral("GradientRadial"); }
    QString className() const override { return QStringLiteral("OrvoPaint_GradientRadial"); }

private:
    OrvoFloat2 m_center;
    float m_radius;
};

class OrvoPaint_GradientAngular;
using OrvoPaint_GradientAngularPtr = std::shared_ptr<const OrvoPaint_GradientAngular>;

// Centre in surface space; the sweep starts at the angle (radians).
class OrvoPaint_GradientAngular final : public OrvoPaint_Gradient {
public:
    OrvoPaint_GradientAngular(KesGradientPtr gradient, OrvoFloat2 center, float angle)
        : OrvoPaint_Gradient(std::move(gradient)), m_center(center), m_angle(angle)
    {
    }
    static OrvoPaint_GradientAngularPtr paintWithKesGradient(KesGradientPtr gradient, OrvoFloat2 center, float angle)
    {
        return std::make_shared<const OrvoPaint_GradientAngular>(std::move(gradient), center, angle);
    }

    OrvoFloat2 center() const { return m_center; }
    float angle() const { return m_angle; }

    QString shaderPaint() const override { return QStringLiteral("GradientAngular"); }
    QString className() const override { return QStringLiteral("OrvoPaint_GradientAngular"); }

private:
    OrvoFloat2 m_center;
    float m_angle;
};

class OrvoPaint_Image;
using OrvoPaint_ImagePtr = std::shared_ptr<const OrvoPaint_Image>;

// An encoded image (or the token of a precached texture) placed in surface
// space. The data is never empty and the rect has an area (asserted: callers
// test OrvoPaintCanShowData, or use drawablePaintWithImageData).
class OrvoPaint_Image final : public OrvoPaint {
public:
    OrvoPaint_Image(QByteArray data, const cg::Rect &rect, bool isTransparent);
    static OrvoPaint_ImagePtr paintWithImageData(QByteArray data, const cg::Rect &rect, bool isTransparent)
    {
        return std::make_shared<const OrvoPaint_Image>(std::move(data), rect, isTransparent);
    }
    // The paint, or nullptr when the bytes are empty or the rect has no area.
    static OrvoPaint_ImagePtr drawablePaintWithImageData(QByteArray data, const cg::Rect &rect, bool isTransparent);

    const QByteArray &data() const { return m_data; }
    const cg::Rect &rect() const { return m_rect; }

    QString shaderPaint() const override { return QStringLiteral("Image"); }
    QString className() const override { return QStringLiteral("OrvoPaint_Image"); }
    // The same object, or an image paint on the very same bytes (address and
    // length) with an equal rect.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return m_hash; }

private:
    QByteArray m_data;
    cg::Rect m_rect;
    KesHashValue m_hash;
};

class OrvoPaint_Invalid;
using OrvoPaint_InvalidPtr = std::shared_ptr<const OrvoPaint_Invalid>;

// The marker fill of a symbol instance whose symbol is invalid, drawn by its
// own fragment function. Opaque; all invalid paints are equal.
class OrvoPaint_Invalid final : public OrvoPaint {
public:
    OrvoPaint_Invalid() : OrvoPaint(false) {}
    // A new paint on every call.
    static OrvoPaint_InvalidPtr paint() { return std::make_shared<const OrvoPaint_Invalid>(); }

    QString shaderPaint() const override { return QStringLiteral("Invalid"); }
    QString className() const override { return QStringLiteral("OrvoPaint_Invalid"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return OrvoClassHash<OrvoPaint_Invalid>(); }
};

class OrvoPaint_Video;
using OrvoPaint_VideoPtr = std::shared_ptr<const OrvoPaint_Video>;

// A video fill or stroke: which movie, where its frame lies on the surface,
// which movie time to show and whether the movie may play by itself. Drawn
// with the image paint's pipelines. Video paints compare by identity; the
// renderer keeps a layer's player from frame to frame under its OrvoVideoKey.
class OrvoPaint_Video final : public OrvoPaint {
public:
    struct Parts {
        bool isTransparent = false;
        // The movie plays by itself now: an automatic video within its played range.
        bool isAutomatic = false;
        // The layer's fill (true) or stroke (false).
        bool isFill = true;
        // The movie bytes, never empty: the model's resource buffer, shared.
        QByteArray data;
        QString UTI;
        // The movie time to show, in seconds.
        double time = 0;
        // Of an automatic video; 0 for a manual one.
        double speed = 0;
        double volume = 0;
        // The surface (layer path) that shows the video.
        OrvoSurfaceIDPtr surfaceID;
        // Where the frame lies in surface space, already fitted; never without area.
        cg::Rect rect;
    };
    // Asserts "data.length > 0" and "rect.size.width * rect.size.height > 0".
    explicit OrvoPaint_Video(Parts parts);
    static OrvoPaint_VideoPtr paintWithVideoData(Parts parts) { return std::make_shared<const OrvoPaint_Video>(std::move(parts)); }
    // The paint, or nullptr when the bytes are empty or the fitted rect has no
    // area (a layer of zero width or height): such a video shows nothing.
    static OrvoPaint_VideoPtr drawablePaintWithVideoData(Parts parts);

    bool isAutomatic() const { return m_parts.isAutomatic; }
    bool isFill() const { return m_parts.isFill; }
    const QByteArray &data() const { return m_parts.data; }
    const QString &UTI() const { return m_parts.UTI; }
    double time() const { return m_parts.time; }
    double speed() const { return m_parts.speed; }
    double volume() const { return m_parts.volume; }
    const OrvoSurfaceIDPtr &surfaceID() const { return m_parts.surfaceID; }
    const cg::Rect &rect() const { return m_parts.rect; }

    // The image paint's pipelines draw the frame texture.
    QString shaderPaint() const override { return QStringLiteral("Image"); }
    QString className() const override { return QStringLiteral("OrvoPaint_Video"); }

private:
    Parts m_parts;
};

class OrvoVideoKey;
using OrvoVideoKeyPtr = std::shared_ptr<const OrvoVideoKey>;

// The key of one video player: the movie's bytes (by address and length, not
// contents), the surface and fill or stroke. Time, speed, volume, rect and
// whether it plays take no part, so a paint whose time changed finds the same
// player, and two layers with equal but separately loaded movies have two.
// The key keeps the paint, and with it the bytes' address, while it lives.
class OrvoVideoKey final : public KesObject {
public:
    explicit OrvoVideoKey(OrvoPaint_VideoPtr videoPaint);
    static OrvoVideoKeyPtr videoKeyWithVideoPaint(OrvoPaint_VideoPtr videoPaint)
    {
        return std::make_shared<const OrvoVideoKey>(std::move(videoPaint));
    }

    const OrvoPaint_VideoPtr &videoPaint() const { return m_videoPaint; }

    QString className() const override { return QStringLiteral("OrvoVideoKey"); }
    KesHashValue hash() const override { return m_hash; }
    bool isEqual(const KesObject *other) const override;

private:
    OrvoPaint_VideoPtr m_videoPaint;
    KesHashValue m_hash;
};

// The hash of encoded bytes as the platform's data object gives it: their
// length and first 80 bytes, so that large images hash in constant time.
KesHashValue OrvoDataHash(const QByteArray &data);
