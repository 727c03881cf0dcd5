#pragma once
// A group of the PDF layer tree: its children in painting order (the first
// is bottom-most), an optional clip (a layer adopting VVPDFClipping) and an
// optional soft mask group. The children array is stored as a copy: an array
// read before a change never sees it.

#include "PDF/VVPDFLayer.h"

#include <vector>

class VVPDFGroupLayer;
using VVPDFGroupLayerPtr = std::shared_ptr<VVPDFGroupLayer>;
using VVPDFLayerArray = std::shared_ptr<const std::vector<VVPDFLayerPtr>>;

class VVPDFGroupLayer final : public VVPDFLayer {
public:
    static VVPDFGroupLayerPtr layer() { return std::make_shared<VVPDFGroupLayer>(); }
    VVPDFGroupLayer();
    // Takes apart the groups nested inside that nobody else holds one by one:
    // a stream of thousands of nested clips makes no deep recursion.
    ~VVPDFGroupLayer() override;

    // A live view of the sublayers: every change stores a new copy of the array.
    class MutableSublayers {
    public:
        explicit MutableSublayers(VVPDFGroupLayer *group) : m_group(group) {}
        std::size_t count() const { return m_group->m_sublayers->size(); }
        const VVPDFLayerPtr &objectAtIndex(std::size_t index) const { return m_group->m_sublayers->at(index); }
        void addObject(VVPDFLayerPtr layer);
        void insertObject(VVPDFLayerPtr layer, std::size_t index);
        void removeObjectAtIndex(std::size_t index);
        void replaceObjectAtIndex(std::size_t index, VVPDFLayerPtr layer);
        void removeAllObjects();

    private:
        VVPDFGroupLayer *m_group;
    };

    const VVPDFLayerPtr &clip() const { return m_clip; }
    // The clip must adopt VVPDFClipping (asserted); nullptr removes it.
    void setClip(VVPDFLayerPtr clip);
    const VVPDFGroupLayerPtr &mask() const { return m_mask; }
    void setMask(VVPDFGroupLayerPtr mask) { m_mask = std::move(mask); }
    const VVPDFLayerArray &sublayers() const { return m_sublayers; }
    void setSublayers(std::vector<VVPDFLayerPtr> sublayers);
    MutableSublayers mutableSublayers() { return MutableSublayers(this); }

    // With a clip: the clip's; without: the union of the sublayers' bounds
    // from the zero rectangle, and of their frames from the null rectangle.
    cg::Rect bounds() const override;
    cg::Rect frame() const override;
    // Blend mode 0, no mask, a clear (or no) shadow, no clip and opacity exactly 1.
    bool hasNoAttributes() const;
    // Runs every pass of the optimizer over the tree (VVPDFOptimizer.cpp).
    // YES when the root itself would go: it then keeps the answered layers
    // and loses its attributes.
    bool optimizeForDocumentSize(cg::Size size);
    // At least one sublayer and an opacity other than 0.
    bool detectVisiblity() const override;
    // The tree, "┮╸" and the group's attributes first, then the clip and
    // every sublayer's lines with "├─"/"│ " ("└─" and two spaces for the last).
    QString description() const override;
    QString className() const override { return QStringLiteral("VVPDFGroupLayer"); }

private:
    VVPDFLayerPtr m_clip;
    VVPDFGroupLayerPtr m_mask;
    VVPDFLayerArray m_sublayers;
};
