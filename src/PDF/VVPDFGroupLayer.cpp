/*
 * Keeps a group's children in a shared array that is replaced on change, and works out the group's
 * teardown, extent and printed form from it. Edits through MutableSublayers end in setSublayers,
 * except that addObject appends in place while the group is the array's only holder. Reference
 * counts therefore steer both appending and destruction. Extents and descriptions descend through
 * the children, and a clip takes the place of the children's extent.
 */
#include "PDF/VVPDFGroupLayer.h"

#include "PDF/Helpers/VVPDFAssert.h"
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/VVPDFClipping.h"
#include "platform/core/KesAssert.h"

#include <QtCore/QStringList>

// The array starts empty, not null, because the other methods dereference it without a check.
VVPDFGroupLayer::VVPDFGroupLayer() : m_sublayers(std::make_shared<const std::vector<VVPDFLayerPtr>>()) {}

VVPDFGroupLayer::~VVPDFGroupLayer()
{
    std::vector<VVPDFLayerPtr> pending;
    auto takeChildren = [&pending](VVPDFGroupLayer &group) {
        // An array that somebody else still holds must keep its children, so only an unshared one
        // is emptied.
        if (group.m_sublayers && group.m_sublayers.use_count() == 1) {
            auto &children = const_cast<std::vector<VVPDFLayerPtr> &>(*group.m_sublayers);
            for (VVPDFLayerPtr &child : children) pending.push_back(std::move(child));
            children.clear();
        }
        if (group.m_clip) pending.push_back(std::move(group.m_clip));
        if (group.m_mask) pending.push_back(std::move(group.m_mask));
    };
    takeChildren(*this);
    while (!pending.empty()) {
        VVPDFLayerPtr layer = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means this local pointer is the last owner, so the group is about to die
        // and its children are moved to the list first. With A holding B and B holding C, C is
        // queued before B is freed, and B's own destructor finds nothing to descend into. A layer
        // with other owners is just released.
        if (layer.use_count() == 1) {
            if (auto *group = dynamic_cast<VVPDFGroupLayer *>(layer.get())) takeChildren(*group);
        }
    }
}

void VVPDFGroupLayer::setClip(VVPDFLayerPtr clip)
{
    VV_PARAMETER_ASSERT(!clip || dynamic_cast<const VVPDFClipping *>(clip.get()), "[clip conformsToProtocol:@protocol(VVPDFClipping)]");
    m_clip = std::move(clip);
}

void VVPDFGroupLayer::setSublayers(std::vector<VVPDFLayerPtr> sublayers)
{
    m_sublayers = std::make_shared<const std::vector<VVPDFLayerPtr>>(std::move(sublayers));
}

void VVPDFGroupLayer::MutableSublayers::addObject(VVPDFLayerPtr layer)
{
    // An array nobody else holds is extended in place: a page of thousands
    // of layers is built in linear time, and no reader sees the change.
    if (m_group->m_sublayers.use_count() == 1) {
        const_cast<std::vector<VVPDFLayerPtr> &>(*m_group->m_sublayers).push_back(std::move(layer));
        return;
    }
    std::vector<VVPDFLayerPtr> copy = *m_group->m_sublayers;
    copy.push_back(std::move(layer));
    m_group->setSublayers(std::move(copy));
}

void VVPDFGroupLayer::MutableSublayers::insertObject(VVPDFLayerPtr layer, std::size_t index)
{
    std::vector<VVPDFLayerPtr> copy = *m_group->m_sublayers;
    // An index equal to the count is allowed and appends; removing and replacing need an index
    // below it.
    KES_ASSERT(index <= copy.size(), "index %lu beyond bounds [0 .. %lu]", (unsigned long)index, (unsigned long)copy.size());
    copy.insert(copy.begin() + long(index), std::move(layer));
    m_group->setSublayers(std::move(copy));
}

void VVPDFGroupLayer::MutableSublayers::removeObjectAtIndex(std::size_t index)
{
    std::vector<VVPDFLayerPtr> copy = *m_group->m_sublayers;
    KES_ASSERT(index < copy.size(), "index %lu beyond bounds", (unsigned long)index);
    copy.erase(copy.begin() + long(index));
    m_group->setSublayers(std::move(copy));
}

void VVPDFGroupLayer::MutableSublayers::replaceObjectAtIndex(std::size_t index, VVPDFLayerPtr layer)
{
    std::vector<VVPDFLayerPtr> copy = *m_group->m_sublayers;
    KES_ASSERT(index < copy.size(), "index %lu beyond bounds", (unsigned long)index);
    copy[index] = std::move(layer);
    m_group->setSublayers(std::move(copy));
}

// The old array is left as it was, so whoever read it earlier still has all its layers.
void VVPDFGroupLayer::MutableSublayers::removeAllObjects() { m_group->setSublayers({}); }

cg::Rect VVPDFGroupLayer::bounds() const
{
    if (m_clip) return m_clip->bounds();
    // Starting from the zero rectangle keeps the origin inside the result: a single child at (10,
    // 10) sized 5 by 5 gives (0, 0, 15, 15) here, but its own rectangle in frame, which starts
    // from null. A group without children gives zero here and null there.
    cg::Rect result = cg::Rect::zero();
    for (const VVPDFLayerPtr &layer : *m_sublayers) result = result.unionWith(layer->bounds());
    return result;
}

cg::Rect VVPDFGroupLayer::frame() const
{
    if (m_clip) return m_clip->frame();
    cg::Rect result = cg::Rect::null();
    for (const VVPDFLayerPtr &layer : *m_sublayers) result = result.unionWith(layer->frame());
    return result;
}

// Neither the frame nor the children are asked, so a group whose children paint nothing still
// answers true.
bool VVPDFGroupLayer::detectVisiblity() const { return !m_sublayers->empty() && opacity() != 0; }

QString VVPDFGroupLayer::description() const
{
    QStringList attributes;
    if (blendMode() != 0) attributes << nameOfBlendMode(blendMode());
    if (opacity() < 1) attributes << VVStringFromNumber(opacity() * 100) + QStringLiteral("%");
    if (m_mask) attributes << QStringLiteral("masked");
    if (shadow()) attributes << QStringLiteral("Shadow: ") + VVStringFromShadow(*shadow());
    QString text = QStringLiteral("┮╸") + VVJoinStrings(attributes, QStringLiteral(", ")) + QStringLiteral("\n");
    // The clip's line closes the branch only when no sublayers follow it.
    if (m_clip)
        text += (m_sublayers->empty() ? QStringLiteral("└") : QStringLiteral("├")) + QStringLiteral("Clip: ") + m_clip->description()
                + QStringLiteral("\n");
    for (std::size_t i = 0; i < m_sublayers->size(); ++i) {
        const bool last = i + 1 == m_sublayers->size();
        // Every level of nesting adds its two-character prefix to the lines it gets from below.
        // Skipping empty parts drops the line break that ends a nested group's text, which would
        // otherwise become a blank line.
        const QStringList lines = (*m_sublayers)[i]->description().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype n = 0; n < lines.size(); ++n) {
            // Only a child's first line gets the branch mark; its other lines carry the bar on to
            // the next sibling, or spaces after the last one.
            const QString prefix = n == 0 ? (last ? QStringLiteral("└─") : QStringLiteral("├─"))
                                          : (last ? QStringLiteral("  ") : QStringLiteral("│ "));
            text += prefix + lines[n] + QStringLiteral("\n");
        }
    }
    return text;
}
