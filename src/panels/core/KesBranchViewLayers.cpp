/*
 * Keeps a layer tree in step with the branch graph. Each shown version has an entry whose
 * transform layer holds its connection, dot, hover ring and label and sits inside its parent
 * version's layer, so moving a fork carries everything above it along. An update matches the
 * entries kept from the last one to the new nodes, lets a branch's vanished tip hand its layer on,
 * then rebuilds the sublayer lists that changed. It reads drawing data and hover marks straight
 * from the nodes, so the graph has to be fitted before the call.
 */
#include "panels/core/KesBranchViewLayers.h"

#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CALayer+KestorAdditions.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

cg::Color layerColour(const KesArtColorPtr &colour) { return ca::ColorMakeSRGB(colour->red(), colour->green(), colour->blue(), colour->alpha()); }

cg::Point toPoint(KesPoint2D p) { return cg::Point(p.x, p.y); }

// The node's connection in its node layer's coordinates (around its own point).
cg::PathRef connectionInNodeSpace(const KesVersionNode &node)
{
    // The root has no path; update then uses an empty one. For a dot at (36, 80), a path from (16,
    // 30) starts at (-20, -50) here and ends at the origin.
    if (!node.drawingPath) return nullptr;
    return node.drawingPath->copyByTransforming(cg::AffineTransform::makeTranslation(-node.drawingPosition.x, -node.drawingPosition.y));
}

// Path and position must run equally long. For a new node offset by (20, 50), halfway the layer is
// at (10, 25) and its path starts at (-10, -25), so the line's lower end stays on the parent's
// dot.
constexpr double kGrowDuration = 0.2;

} // namespace

KesBranchViewLayers::KesBranchViewLayers(ca::LayerRef viewLayer) : m_viewLayer(std::move(viewLayer))
{
    m_background = ca::Layer::make();
    m_background->setName(QStringLiteral("backgroundLayer"));
    m_background->setAnchorPoint(cg::Point(0, 0));
    // With the 2 extra points of width set in update and y pointing up, only the bottom border
    // falls inside the view: at 200 by 300 the frame runs from (-1, 1) to (201, 301).
    m_background->setPosition(cg::Point(-1, 1));
    m_background->setBackgroundColor(layerColour(KesArtSheetEditor::sidebarBlack()));
    m_background->setBorderWidth(1);
    m_background->setBorderColor(layerColour(KesInspectorArtSheet::primaryColor()->withAlpha(0.35)));

    const double r = KesBranchGraph::focusedVersionRadius;
    m_knob = ca::Layer::make();
    m_knob->setName(QStringLiteral("scrollLayer"));
    m_knob->setAnchorPoint(cg::Point(0.5, 0.5));
    m_knob->setBounds(cg::Rect(0, 0, 2 * r, 2 * r));
    m_knob->setCornerRadius(r);
    m_knob->setBorderWidth(2);
    m_knob->setBorderColor(layerColour(KesArtSheetEditor::faintSelectionColor()));
    // Above connections (90) and dots (100), below hover rings (250). The node layers are
    // transform layers, which don't flatten their sublayers, so these depths compare across the
    // whole tree.
    m_knob->setZPosition(200);
    const ca::LayerRef centre = ca::Layer::make();
    centre->setAnchorPoint(cg::Point(0.5, 0.5));
    centre->setBounds(cg::Rect(0, 0, 4, 4));
    centre->setPosition(cg::Point(7, 7));
    centre->setCornerRadius(2);
    centre->setBackgroundColor(layerColour(KesArtSheetEditor::versionsSelectedFillColor()));
    m_knob->addSublayer(centre);
}

const KesBranchViewLayers::NodeLayer *KesBranchViewLayers::nodeLayerForVersion(const KesVersionPtr &version) const
{
    // Matches by object, not by content. The returned pointer holds only until the next update,
    // which may add, move or erase entries.
    for (const NodeLayer &entry : m_nodes)
        if (entry.version == version) return &entry;
    return nullptr;
}

KesBranchViewLayers::NodeLayer KesBranchViewLayers::makeNodeLayer(const KesVersionPtr &version) const
{
    NodeLayer entry;
    entry.version = version;
    entry.layer = ca::TransformLayer::make();
    entry.connection = ca::ShapeLayer::make();
    entry.connection->setLineWidth(KesBranchGraph::versionConnectionWidth);
    entry.connection->setFillColor(std::nullopt);
    entry.connection->setZPosition(90);
    entry.connection->setPath(KesBranchGraph::emptyNodePath({0, 0}));
    entry.dot = ca::Layer::make();
    entry.dot->setAnchorPoint(cg::Point(0, 0));
    entry.dot->setPosition(cg::Point(-3, -3));
    entry.dot->setBounds(cg::Rect(0, 0, 6, 6));
    entry.dot->setCornerRadius(3);
    entry.dot->setZPosition(100);
    entry.ring = ca::Layer::make();
    entry.ring->setAnchorPoint(cg::Point(0.5, 0.5));
    entry.ring->setPosition(cg::Point(0, 0));
    entry.ring->setBorderColor(layerColour(KesArtSheetEditor::selectionColor()));
    entry.ring->setBorderWidth(2);
    entry.ring->setCornerRadius(7);
    entry.ring->setZPosition(250);
    entry.labelBackground = ca::Layer::make();
    entry.labelBackground->setAnchorPoint(cg::Point(0, 0.5));
    entry.labelBackground->setCornerRadius(3);
    entry.labelText = ca::TextLayer::make();
    entry.labelText->setAnchorPoint(cg::Point(0, 0.5));
    entry.labelText->setFontSize(11);
    entry.labelText->setAlignmentMode(ca::TextAlignment::Left);
    entry.labelText->setContentsScale(m_scale);
    // takeBackingScale reaches just the layers already in the view, so new ones take the stored
    // scale here.
    for (const ca::LayerRef &part : std::vector<ca::LayerRef>{entry.connection, entry.dot, entry.ring, entry.labelBackground, entry.labelText})
        part->setContentsScale(m_scale);
    return entry;
}

void KesBranchViewLayers::style(NodeLayer &entry, const KesVersionNode &node, const KesBranchGraph &graph) const
{
    const bool highlighted = graph.isHighlighted(node);
    entry.connection->setStrokeColor(layerColour(highlighted ? KesArtSheetEditor::selectionColor() : KesArtSheetEditor::neutralColor()));
    entry.connection->setOpacity(1);
    // While another branch is hovered, the focused branch loses its line highlight but its dots
    // keep the selected colour.
    entry.dot->setBackgroundColor(layerColour(highlighted || node.isOnFocusedBranch ? KesArtSheetEditor::versionsSelectedFillColor()
                                                                                     : KesArtSheetEditor::brightNeutralColor()));
    const double R = KesBranchGraph::focusedVersionRadius;
    // The ring is shown by size, not by the hidden flag: 14 by 14 with a corner radius of 7 makes
    // a circle, 0 by 0 shows nothing.
    entry.ring->setBounds(node.isHovered ? cg::Rect(0, 0, 2 * R, 2 * R) : cg::Rect(0, 0, 0, 0));
    const bool shows = KesBranchGraph::showsLabel(node);
    entry.labelBackground->setHidden(!shows);
    entry.labelText->setHidden(!shows);
    if (!shows) return;
    // The root's label never takes the accent; the root lies on every branch and would otherwise
    // be accented with whichever one is highlighted.
    const bool strong = highlighted && node.parent();
    const cg::Rect label = node.drawingLabelRect;
    // drawingLabelRect is in view coordinates while the layers are placed around the dot, so x
    // comes out near 10. The box is centred on the dot, hence height 0 below.
    const double x = label.origin.x - node.drawingPosition.x;
    entry.labelBackground->setBounds(cg::Rect(0, 0, label.size.width, label.size.height));
    entry.labelBackground->setPosition(cg::Point(x, 0));
    entry.labelBackground->setBackgroundColor(layerColour(strong ? KesInspectorArtSheet::accentColor() : KesArtSheetEditor::neutralColor()));
    entry.labelBackground->setOpacity(strong ? 1 : 0.6f);
    entry.labelText->setString(node.drawingLabel);
    entry.labelText->setFont(ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 11));
    entry.labelText->setBounds(cg::Rect(0, 0, label.size.width, label.size.height));
    entry.labelText->setPosition(cg::Point(x + 5, -1));
    entry.labelText->setForegroundColor(layerColour(strong ? KesArtSheetEditor::darkNeutralColor() : KesArtSheetEditor::brightNeutralColor()));
}

void KesBranchViewLayers::update(const KesBranchGraph &graph, bool animate, cg::Size viewSize)
{
    const KesVersionNodePtr &root = graph.rootVersionNode();
    if (!root) return;
    ca::TransactionRun(animate, [&] {
        // The furthest layer of every branch before the update.
        std::unordered_map<const KesVersion *, std::size_t> oldTips;
        // Each branch is keyed by its initial version, and the index kept is that of the greatest
        // distance from the root; for drawn distances 2, 5 and 7 it is the entry at 7.
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            const KesVersionPtr &v = m_nodes[i].node ? m_nodes[i].node->version : m_nodes[i].version;
            const KesVersion *initial = v->initialBranchVersion().get();
            const auto found = oldTips.find(initial);
            if (found == oldTips.end() || v->distanceFromRootVersion() > m_nodes[found->second].node->version->distanceFromRootVersion())
                oldTips[initial] = i;
        }
        std::unordered_set<const KesVersion *> shown;
        KesBranchGraph::applyTransitively(root.get(), [&](KesVersionNode &n) { shown.insert(n.version.get()); });

        std::vector<const KesVersion *> visitOrder;
        std::unordered_map<const KesVersion *, std::vector<ca::LayerRef>> newSublayers;
        std::unordered_map<const KesVersion *, std::size_t> entryOf;
        for (std::size_t i = 0; i < m_nodes.size(); ++i) entryOf[m_nodes[i].version.get()] = i;
        // Parents are popped before their children, so a child finds its parent's list in
        // newSublayers already begun.
        std::vector<KesVersionNode *> stack{root.get()};
        while (!stack.empty()) {
            KesVersionNode *n = stack.back();
            stack.pop_back();
            const KesVersion *v = n->version.get();
            const KesVersion *initial = n->version->initialBranchVersion().get();
            visitOrder.push_back(v);
            std::optional<std::size_t> index;
            if (const auto e = entryOf.find(v); e != entryOf.end()) index = e->second;
            if (const auto tip = oldTips.find(initial); tip != oldTips.end() && index && tip->second == *index) oldTips.erase(tip);
            bool isNew = false;
            if (!index) {
                const auto tip = oldTips.find(initial);
                // Say a branch was drawn up to distance 5 and the new tree ends it at 6 without
                // the 5: the layer of 5 becomes that of 6 and slides there, instead of one
                // vanishing and another growing.
                if (tip != oldTips.end() && !shown.count(m_nodes[tip->second].node->version.get())) {
                    // The vanished furthest version's layer moves on to this version.
                    index = tip->second;
                    // The entry now counts as the new version, so the clean-up at the end, which
                    // goes by version, spares it. Erasing the tip lets it be handed on only once.
                    entryOf.erase(m_nodes[*index].version.get());
                    m_nodes[*index].version = n->version;
                    entryOf[v] = *index;
                    oldTips.erase(tip);
                }
            }
            if (!index) {
                m_nodes.push_back(makeNodeLayer(n->version));
                index = m_nodes.size() - 1;
                entryOf[v] = *index;
                isNew = true;
            }
            // Taken only now, because push_back above may move the entries; for the same reason
            // the maps hold indices, not pointers.
            NodeLayer &entry = m_nodes[*index];
            const cg::PathRef target = connectionInNodeSpace(*n);
            const cg::PathRef shape = target ? target : KesBranchGraph::emptyNodePath({0, 0});
            if (animate) {
                const cg::PathRef current = entry.connection->path();
                if (!(current && current->isEqual(*shape)))
                    ca::AddAnimationForKeyPath(*entry.connection, QStringLiteral("path"), isNew || !current ? KesBranchGraph::emptyNodePath({0, 0}) : current,
                                               shape, kGrowDuration, ca::MediaTimingFunction::easeInOut());
            } else {
                entry.connection->setPath(shape);
            }
            style(entry, *n, graph);
            const KesPoint2D parentPoint = n->parent() ? n->parent()->drawingPosition : KesPoint2D{0, 0};
            // Relative to the parent's dot, as the layer lies inside the parent's layer: (36, 80)
            // under (16, 30) becomes (20, 50). The root is measured from the view's origin.
            const cg::Point position(n->drawingPosition.x - parentPoint.x, n->drawingPosition.y - parentPoint.y);
            if (animate) {
                if (!(entry.layer->position() == position)) {
                    // A new node starts on its parent's dot. A known one starts where it is seen
                    // at this moment, so an update in the middle of an animation doesn't make it
                    // jump.
                    const cg::Point from = isNew ? cg::Point(0, 0) : *entry.layer->presentationValueForKeyPath(QStringLiteral("position")).get<cg::Point>();
                    ca::AddAnimationForKeyPath(*entry.layer, QStringLiteral("position"), from, position, kGrowDuration, ca::MediaTimingFunction::easeInOut());
                }
            } else {
                entry.layer->setPosition(position);
            }
            entry.node = n->shared_from_this();
            // Assigned before any child is visited, since children append their layers to this
            // list.
            newSublayers[v] = {entry.connection, entry.dot, entry.ring, entry.labelBackground, entry.labelText};
            if (n->parent()) {
                const KesVersion *parent = n->parent()->version.get();
                KES_ASSERT_TEXT(newSublayers.count(parent) != 0, "newSublayersOfVersion[node.parent.version] != nil");
                KES_ASSERT_TEXT(entry.layer != m_nodes[entryOf.at(parent)].layer, "nodeLayer != self.nodeLayerForVersion[node.parent.version]");
                newSublayers[parent].push_back(entry.layer);
            }
            for (const KesVersionNodePtr &child : n->children()) stack.push_back(child.get());
        }
        // Versions no longer shown lose their layers.
        m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(), [&](const NodeLayer &e) { return !shown.count(e.version.get()); }), m_nodes.end());
        // Erasing shifted the indices, so the map is built anew.
        entryOf.clear();
        for (std::size_t i = 0; i < m_nodes.size(); ++i) entryOf[m_nodes[i].version.get()] = i;
        // Backwards, so a layer has its own sublayers before it is put into its parent.
        for (auto it = visitOrder.rbegin(); it != visitOrder.rend(); ++it) {
            const ca::LayerRef &layer = m_nodes[entryOf.at(*it)].layer;
            const std::vector<ca::LayerRef> &wanted = newSublayers[*it];
            if (layer->sublayers() == wanted) continue;
            KES_ASSERT_TEXT(std::find(wanted.begin(), wanted.end(), layer) == wanted.end(), "![newSublayers containsObject: nodeLayer]");
            layer->removeAllSublayers();
            for (const ca::LayerRef &sublayer : wanted) layer->addSublayer(sublayer);
        }
        // The knob moves without animation even in an animated update, so it doesn't lag behind
        // the pointer while dragged.
        ca::TransactionRun(false, [&] {
            const KesPoint2D k = graph.scrollLayerPosition();
            m_knob->setPosition(toPoint(k));
            m_knob->setBorderColor(layerColour(KesArtSheetEditor::selectionColor()));
            m_knob->setHidden(!graph.isScrollLayerVisible());
        });
        m_background->setBounds(cg::Rect(0, 0, viewSize.width + 2, viewSize.height));
        const ca::LayerRef &rootLayer = m_nodes[entryOf.at(root->version.get())].layer;
        const std::vector<ca::LayerRef> wanted{m_background, m_knob, rootLayer};
        if (m_viewLayer->sublayers() != wanted) {
            m_viewLayer->removeAllSublayers();
            for (const ca::LayerRef &sublayer : wanted) m_viewLayer->addSublayer(sublayer);
        }
    });
}

void KesBranchViewLayers::takeBackingScale(double scale)
{
    m_scale = scale;
    ca::TraverseAllSublayers(*m_viewLayer, [scale](ca::Layer &layer, bool *) {
        // Transform layers have no content of their own to scale. The others are marked for
        // display so text is drawn again at the new scale.
        if (dynamic_cast<ca::TransformLayer *>(&layer)) return;
        layer.setContentsScale(scale);
        layer.setNeedsDisplay();
    });
}
