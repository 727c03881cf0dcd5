#pragma once
// The base of the tree a PDF page becomes: groups, painted paths, text and
// images, all in the page's layer space. The content interpreter builds the
// tree, the optimizer prunes it and the importer (src/import) turns it into
// model layers. Layers are mutable while the tree is built.

#include "platform/core/KesObject.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/graphics/NSShadow.h"

#include <optional>

class VVPDFLayer;
using VVPDFLayerPtr = std::shared_ptr<VVPDFLayer>;

class VVPDFLayer : public KesObject {
public:
    static VVPDFLayerPtr layer() { return std::make_shared<VVPDFLayer>(); }
    // The platform's numbering of PDF blend modes, 0 "Normal" … 15 "Luminosity"; "?" otherwise.
    static QString nameOfBlendMode(int blendMode);

    int blendMode() const { return m_blendMode; }
    void setBlendMode(int mode) { m_blendMode = mode; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    const std::optional<ns::Shadow> &shadow() const { return m_shadow; }
    void setShadow(std::optional<ns::Shadow> shadow) { m_shadow = std::move(shadow); }

    // The layer's own extent, and what painting adds around it, in layer space.
    virtual cg::Rect bounds() const { return cg::Rect::null(); }
    virtual cg::Rect frame() const { return bounds(); }
    // bounds moved by the shadow's offset and grown by its blur on each side; bounds without one.
    cg::Rect boundsForShadow(const std::optional<ns::Shadow> &shadow) const;
    // Whether the layer paints anything (the optimizer drops those that do not).
    virtual bool detectVisiblity() const;

    QString className() const override { return QStringLiteral("VVPDFLayer"); }

protected:
    // The frame has width and height (NaN counts as non-zero) and the opacity is not 0.
    bool baseVisibility() const;
    // ", Multiply blend", ", 50% opacity" and ", shadow (…)" as they apply.
    QString blendDescription() const;
    QString opacityDescription() const;
    QString shadowDescription() const;

private:
    int m_blendMode = 0;
    double m_opacity = 1;
    std::optional<ns::Shadow> m_shadow;
};
