#pragma once
// The branch graph as a layer tree: under the view's layer, a background,
// the knob and the root's node layer. Each shown version has a transform
// layer of its own holding its five parts (the connection to its parent,
// the dot, the hover ring, the label's background and text) followed by its
// children's node layers, so the parts of the whole tree are ordered by z:
// labels 0, connections 90, dots 100, rings 250 (the knob 200).
//
// An update reconciles the layers with the graph's current tree: the layers
// of versions that stay are reused and moved (a path or a place that did not
// change is left alone, so a hover does not restart running animations), a
// new version grows out of its parent's point in 0.2 s, the layer of a
// branch's vanished furthest version passes to the first new version of
// that branch the walk meets, and other vanished versions' layers leave the
// tree. Without a root nothing changes; before the first root there is
// nothing, not even the background.

#include "panels/core/KesBranchGraph.h"
#include "platform/layers/CALayer.h"

#include <memory>
#include <vector>

class KesBranchViewLayers {
public:
    // The parts of one node layer.
    struct NodeLayer {
        KesVersionPtr version;
        ca::LayerRef layer; // a transform layer
        ca::ShapeLayerRef connection;
        ca::LayerRef dot, ring, labelBackground;
        ca::TextLayerRef labelText;
        KesVersionNodePtr node; // the node the layer shows now
    };

    // The layers go under the view's layer.
    explicit KesBranchViewLayers(ca::LayerRef viewLayer);

    // Reconciles the layers with the graph (which has been fitted) in the view of that size.
    void update(const KesBranchGraph &graph, bool animate, cg::Size viewSize);
    // A new backing scale for every layer but the transform layers.
    void takeBackingScale(double scale);

    const ca::LayerRef &viewLayer() const { return m_viewLayer; }
    const ca::LayerRef &backgroundLayer() const { return m_background; }
    const ca::LayerRef &scrollLayer() const { return m_knob; }
    // The node layer of the version, or null.
    const NodeLayer *nodeLayerForVersion(const KesVersionPtr &version) const;
    const std::vector<NodeLayer> &nodeLayers() const { return m_nodes; }

private:
    NodeLayer makeNodeLayer(const KesVersionPtr &version) const;
    void style(NodeLayer &entry, const KesVersionNode &node, const KesBranchGraph &graph) const;

    ca::LayerRef m_viewLayer;
    ca::LayerRef m_background;
    ca::LayerRef m_knob;
    std::vector<NodeLayer> m_nodes; // in the order they were made
    double m_scale = 1;
};
