#pragma once
// The disclosure arrow of an inspector section header, drawn by the
// inspector artwork (in the accent colour while hovered) and turned by its
// implicit transform animation: a quarter turn, 2 points to the right, when
// the section is open, half of that while the header is held, none when
// closed. Frame, bounds and position change at once; every move runs in a
// transaction of its own whose completion brings the header's hover look up
// to date.

#include "platform/layers/CALayer.h"

#include <QtCore/QPointer>

class KesSectionButton;
class KesSectionButtonLayer;
using KesSectionButtonLayerRef = std::shared_ptr<KesSectionButtonLayer>;

class KesSectionButtonLayer : public ca::Layer {
public:
    // Redrawn whenever its bounds change.
    static KesSectionButtonLayerRef make();
    QString className() const override { return QStringLiteral("KesSectionButtonLayer"); }

    bool expand() const { return m_expand; }
    // Open: the translation (2, 0, 0) turned by π/2 about z; closed: the
    // identity. Not animated, the arrow takes the position at once.
    void setExpand(bool expand, bool animated = true);
    bool highlight() const { return m_highlight; }
    // Held (YES only): the translation (2, 0, 0) turned by π/4 about z.
    void setHighlight(bool highlight);
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);
    // The header that owns the arrow (held weakly).
    KesSectionButton *controlView() const { return m_controlView; }
    void setControlView(KesSectionButton *view);

    // "transform" redraws the arrow.
    bool needsDisplayForKey(const QString &key) const override;
    // None for "frame", "bounds" and "position"; the default otherwise.
    std::optional<ca::Animation> actionForKey(const QString &key) const override;
    void setContentsScale(double scale) override;
    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;

private:
    void moveTo(const ca::Transform3D &transform, bool animated = true);
    bool m_expand = false;
    bool m_highlight = false;
    bool m_isHovered = false;
    QPointer<QObject> m_controlObject;
    KesSectionButton *m_controlView = nullptr;
};
