/*
 * Answers the questions of the magnet code from plain structs that a test fills in and may change
 * at any time. Control runs downwards, from the model navigator to scenes, root layers, sublayers
 * and paths, while each navigator holds strong references only to its data and to the navigators
 * above it. Geometry is computed from the layers' placement, but selections, selected bounds and
 * newer navigators are handed back just as the test set them. Some queries also note their
 * arguments in the structs for the test to read. FakeDocument ties a ready-made tree together, and
 * the signature functions turn resulting magnets into short text to compare.
 */
#pragma once
// A small document for the magnet sources and the field factories: a model
// of scenes, each with a tree of layers (plain rectangles placed by
// position, size, anchor and a rotation about z), and bezier layers with a
// path of points. Navigators are made afresh on every question, as the real
// ones are, and stand for their object through the layer's key.

#include "KesGeometryTestDoubles.h"
#include "geometry/KesMagnetNavigators.h"
#include "geometry/KesNavigatorMagnetOrigins.h"
#include "platform/core/NSScalars.h"
#include "values/KesStrokeGeometry.h"

#include <memory>
#include <vector>

// The model objects themselves do not exist at this level: tokens stand for their identity.
inline const KesModel *fakeModel(int i)
{
    // Only the address matters: the pointer may be compared but never followed. The static array
    // of an inline function is one object across the program, so the same index gives the same
    // identity everywhere. Indexes run from 0 to 3.
    static char tokens[4];
    return reinterpret_cast<const KesModel *>(&tokens[i]);
}
inline const KesScene *fakeScene(int i)
{
    // An array of its own, so no scene token shares an address with a model token; indexes run
    // from 0 to 7.
    static char tokens[8];
    return reinterpret_cast<const KesScene *>(&tokens[i]);
}

struct FakePath {
    std::vector<std::vector<KesPoint2D>> contours; // layer space
    // Has the same shape as the contours, which the constructor sees to; a test that changes the
    // contours later must change this too, because pathPoint() looks here while the point counts
    // come from the contours.
    std::vector<std::vector<KesObjectPtr>> pointObjects;
    bool singleSelected = false;
    KesPoint2D singleSelectedPosition{0, 0};
    cg::Rect selectedBounds = cg::Rect::zero();
    // Belongs to the path and not to a navigator, so every navigator to this path answers it,
    // whatever model it is asked about.
    KesMagnetPathNavigatorPtr equivalent;
    // What the last request for magnets asked.
    struct Request {
        bool ignoreSelected, ignoreRound, ignoreSimpleLineDirection;
        KesMagnetOriginPtr origin;
    };
    // Grows by one entry for each call, oldest first, so the latest request is at the back.
    std::vector<Request> requests;

    explicit FakePath(std::vector<std::vector<KesPoint2D>> points) : contours(std::move(points))
    {
        for (const auto &c : contours) {
            pointObjects.emplace_back();
            // Each object is the point's index within its contour. The numbering starts again at 0
            // in the next contour, so the value alone does not tell points of different contours
            // apart.
            for (std::size_t i = 0; i < c.size(); ++i) pointObjects.back().push_back(ns::Number::numberWithInteger(long(i)));
        }
    }
};

struct FakeLayer final : KesMagnetLayer {
    FakeLayer(QString k, KesPoint3D p, KesSize2D s, KesScale2D a = {0, 0}) : key(std::move(k)), position(p), size(s), anchor(a) {}

    QString key;
    KesPoint3D position;
    KesSize2D size;
    KesScale2D anchor;
    double rotationZ = 0; // degrees
    KesLayerKind layerKind = KesLayerKind_Rectangle;
    bool visible = true;
    bool hasOutline = true;
    std::vector<std::shared_ptr<FakeLayer>> sublayers;
    KesMagnetLayerSet selected;
    // Set by hand and not worked out from the selected layers or their sizes.
    cg::Rect selectedBounds = cg::Rect::zero();
    double strokeWidth = 0;
    KesStrokePlacement placement = KesStrokePlacement_Inside;
    KesPoint2D gradientCenter{0, 0};
    std::shared_ptr<FakePath> path;
    // Mutable because const queries write it. NAN equals nothing, itself included, so it can stand
    // for a content bounds question that was not asked yet.
    mutable double lastFlatness = NAN;
    mutable QString lastPrefix;

    std::shared_ptr<FakeLayer> add(std::shared_ptr<FakeLayer> sublayer)
    {
        // The layer gets no link to its parent; that relation exists only in the navigators.
        // Answering the sublayer lets a tree be built in initialisers, as FakeDocument does.
        sublayers.push_back(sublayer);
        return sublayer;
    }
    // (q − A)·Rz + P
    ca::Transform3D toParent() const
    {
        // The anchor is a fraction of the size, and the three steps must keep this order for the
        // layer to turn about its anchor and for the anchor to land on the position. A layer of
        // 100 × 50 at (100, 50) with anchor (0.5, 0.5) and no rotation has its corner (0, 0) moved
        // to (-50, -25) and then to (50, 25).
        return ca::Transform3D::makeTranslation(-size.width * anchor.x, -size.height * anchor.y, 0)
            .concatenating(ca::Transform3D::makeRotation(KesDegreesToRadians(rotationZ), 0, 0, 1))
            .concatenating(ca::Transform3D::makeTranslation(position.x, position.y, position.z));
    }

    KesLayerKind kind() const override { return layerKind; }
    bool isVisible() const override { return visible; }
    KesMagnetLayerSet magnetSelectedSublayers() const override { return selected; }
    cg::Rect contentBoundsInContext(const KesEvaluationContext *, double flatnessScale) const override
    {
        lastFlatness = flatnessScale;
        return cg::Rect(0, 0, size.width, size.height);
    }
    cg::Rect selectedSublayerBoundsInContext(const KesEvaluationContext *, double) const override { return selectedBounds; }
    KesPoint3D positionInContext(const KesEvaluationContext *) const override { return position; }
    KesSize2D sizeInContext(const KesEvaluationContext *) const override { return size; }
    KesScale2D anchorInContext(const KesEvaluationContext *) const override { return anchor; }
    double effectiveStrokeWidthForSharpeningGridInContext(const KesEvaluationContext *) const override { return strokeWidth; }
    KesStrokePlacement effectiveStrokePlacementForSharpeningGrid() const override { return placement; }
    KesPoint2D gradientCenterPointWithAttributePrefix(const QString &prefix, const KesEvaluationContext *) const override
    {
        lastPrefix = prefix;
        return gradientCenter;
    }
};
using FakeLayerPtr = std::shared_ptr<FakeLayer>;

class FakeModelNavigator;
class FakeSceneNavigator;

// Must be owned by a shared pointer, since it passes itself on as the parent of the navigators it
// makes. A child keeps its whole chain of ancestors alive. Two navigators to one layer are
// different objects, so compare their layers or keys and not the navigators.
class FakeLayerNavigator final : public KesMagnetLayerNavigator, public std::enable_shared_from_this<FakeLayerNavigator> {
public:
    FakeLayerNavigator(FakeLayerPtr layer, std::shared_ptr<const FakeLayerNavigator> parent, KesMagnetSceneNavigatorPtr scene)
        : m_layer(std::move(layer)), m_parent(std::move(parent)), m_scene(std::move(scene)) {}

    // Stored on this one navigator, not on the layer: a navigator made by a later question starts
    // with null again. A test has to set it on the very object that the code under test will ask.
    mutable KesMagnetLayerNavigatorPtr equivalentNavigator;
    const FakeLayerPtr &fakeLayer() const { return m_layer; }

    const KesMagnetLayer *magnetLayer() const override { return m_layer.get(); }
    KesMagnetLayerNavigatorPtr magnetNavigatorToParentLayer() const override { return m_parent; }
    KesMagnetSceneNavigatorPtr magnetNavigatorToParentScene() const override { return m_scene; }
    KesMagnetModelNavigatorPtr magnetNavigatorToParentModel() const override { return m_scene ? m_scene->magnetNavigatorToParentModel() : nullptr; }
    std::vector<KesMagnetLayerNavigatorPtr> magnetNavigatorsToSublayers() const override
    {
        std::vector<KesMagnetLayerNavigatorPtr> list;
        for (const FakeLayerPtr &l : m_layer->sublayers) list.push_back(std::make_shared<FakeLayerNavigator>(l, shared_from_this(), m_scene));
        return list;
    }
    KesMagnetLayerNavigatorPtr navigatorToSublayer(const KesMagnetLayer *sublayer) const override
    {
        // Looks at direct sublayers only; a deeper layer or a stranger gives null.
        for (const FakeLayerPtr &l : m_layer->sublayers)
            if (l.get() == sublayer) return std::make_shared<FakeLayerNavigator>(l, shared_from_this(), m_scene);
        return nullptr;
    }
    KesMagnetPathNavigatorPtr magnetNavigatorToPath() const override;
    ca::Transform3D transformToRootParentInContext(const KesEvaluationContext *context) const override
    {
        // The layer's own step comes first, then those of its ancestors, up to and including the
        // root layer, which has no parent navigator. In FakeDocument the corner (0, 0) of G1 goes
        // to (10, 10) in G and to (60, 160) in the root, which adds nothing as it lies at (0, 0).
        const ca::Transform3D own = m_layer->toParent();
        return m_parent ? own.concatenating(m_parent->transformToRootParentInContext(context)) : own;
    }
    ca::Transform3D transformFromLayerToParentInContext(const KesEvaluationContext *) const override { return m_layer->toParent(); }
    KesPoint3D anchorPointInRootParentSpaceInContext(const KesEvaluationContext *context) const override
    {
        // The anchor in the layer's own space, size times fraction, taken through the full chain.
        // The layer's own step puts it on its position, so rotating the layer itself does not move
        // it.
        return KesPoint3DApplyTransform({m_layer->size.width * m_layer->anchor.x, m_layer->size.height * m_layer->anchor.y, 0},
                                        transformToRootParentInContext(context));
    }
    KesLinePathPtr outlinePathInRootParentSpaceInContext(const KesEvaluationContext *context, double) const override
    {
        // Null is the answer for a layer without an outline. Otherwise the rectangle's path is
        // transformed, not its bounds, so a rotated layer keeps its slanted sides.
        if (!m_layer->hasOutline) return nullptr;
        return KesLinePath::linePathWithRect(cg::Rect(0, 0, m_layer->size.width, m_layer->size.height))
            ->transformedBy(transformToRootParentInContext(context));
    }
    QString layerEqualityKey() const override { return m_layer->key; }
    KesMagnetLayerNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *) const override { return equivalentNavigator; }

private:
    FakeLayerPtr m_layer;
    std::shared_ptr<const FakeLayerNavigator> m_parent;
    KesMagnetSceneNavigatorPtr m_scene;
};

class FakePathNavigator final : public KesMagnetPathNavigator, public std::enable_shared_from_this<FakePathNavigator> {
public:
    FakePathNavigator(std::shared_ptr<FakePath> path, KesMagnetLayerNavigatorPtr parent) : m_path(std::move(path)), m_parent(std::move(parent)) {}

    KesMagnetLayerNavigatorPtr magnetParent() const override { return m_parent; }
    long numberOfContours() const override { return long(m_path->contours.size()); }
    long numberOfPointsInContour(long c) const override { return long(m_path->contours.at(std::size_t(c)).size()); }
    KesObjectPtr pathPoint(long c, long p) const override { return m_path->pointObjects.at(std::size_t(c)).at(std::size_t(p)); }
    // A point magnet at each point inside the rectangle.
    std::vector<KesMagnetPtr> magnetsForVisibleRect(const cg::Rect &rect, bool ignoreSelected, bool ignoreRound, bool ignoreDirection,
                                                    const KesMagnetOriginPtr &origin, const KesEvaluationContext *context) const override
    {
        // Noted before any work, so a request that finds no points is recorded as well. The three
        // flags and the given origin are only noted: they filter nothing here, and the magnets get
        // point origins of their own.
        m_path->requests.push_back({ignoreSelected, ignoreRound, ignoreDirection, origin});
        const ca::Transform3D T = m_parent ? m_parent->transformToRootParentInContext(context) : ca::Transform3D::identity();
        std::vector<KesMagnetPtr> magnets;
        for (std::size_t c = 0; c < m_path->contours.size(); ++c)
            for (std::size_t p = 0; p < m_path->contours[c].size(); ++p) {
                // The rectangle is in root parent space and the points are in layer space, so each
                // is transformed before the test. The point (40, 0) of layer P becomes (340, 200).
                // Without a parent navigator the points are taken as they are.
                const KesPoint2D root = KesPoint2DApplyTransform3D(m_path->contours[c][p], T);
                if (!rect.contains(cg::Point(root.x, root.y))) continue;
                auto pointOrigin = KesPathPointMagnetOrigin::pathPointMagnetOriginWithPosition(root, long(c), long(p), shared_from_this());
                magnets.push_back(KesMagnet_Point::magnetWithPosition(root, 1, pointOrigin, KesMagnetStatus_Guide));
            }
        return magnets;
    }
    std::vector<KesMagnetPtr> magnetsForMovingSelectedHandleInContext(const KesEvaluationContext *) const override
    {
        // A fixed point without an origin, the same whatever is selected, so a test can recognise
        // where the magnet came from.
        return {KesMagnet_Point::magnetWithPosition({7, 7}, 1, nullptr, KesMagnetStatus_Guide)};
    }
    bool isSingleControlPointSelected() const override { return m_path->singleSelected; }
    KesPoint2D singleSelectedControlPointPosition() const override { return m_path->singleSelectedPosition; }
    cg::Rect boundsOfSelectedControlPointsInRootParentInContext(const KesEvaluationContext *) const override { return m_path->selectedBounds; }
    KesMagnetPathNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *) const override { return m_path->equivalent; }

private:
    std::shared_ptr<FakePath> m_path;
    KesMagnetLayerNavigatorPtr m_parent;
};

// Defined here because it needs the complete path navigator class. Each call makes a new navigator
// over the same FakePath, so requests made through any of them show up in the layer's path.
inline KesMagnetPathNavigatorPtr FakeLayerNavigator::magnetNavigatorToPath() const
{
    return m_layer->path ? std::make_shared<FakePathNavigator>(m_layer->path, shared_from_this()) : nullptr;
}

struct FakeSceneEntry {
    const KesScene *scene;
    QString name;
    // Independent of the root layer's position, so the two must be kept in step by hand: scene
    // "Other" has its frame at x = 500 and its root layer at x = 500 too.
    cg::Rect frame;
    FakeLayerPtr root;
};

class FakeSceneNavigator final : public KesMagnetSceneNavigator, public std::enable_shared_from_this<FakeSceneNavigator> {
public:
    FakeSceneNavigator(FakeSceneEntry entry, KesMagnetModelNavigatorPtr model) : m_entry(std::move(entry)), m_model(std::move(model)) {}

    mutable KesMagnetSceneNavigatorPtr equivalentNavigator;

    const KesScene *magnetScene() const override { return m_entry.scene; }
    cg::Rect frameInContext(const KesEvaluationContext *) const override { return m_entry.frame; }
    cg::Rect frameWithoutContext() const override { return m_entry.frame; }
    cg::PathRef framePathInRootParentSpaceInContext(const KesEvaluationContext *) const override { return cg::Path::makeRect(m_entry.frame); }
    KesMagnetLayerNavigatorPtr magnetNavigatorToRootLayer() const override
    {
        // The null parent marks the root layer and ends the walk that adds up transforms. A scene
        // entry without a root gives no navigator.
        return m_entry.root ? std::make_shared<FakeLayerNavigator>(m_entry.root, nullptr, shared_from_this()) : nullptr;
    }
    KesMagnetModelNavigatorPtr magnetNavigatorToParentModel() const override { return m_model; }
    QString layerEqualityKey() const override { return m_entry.name; }
    KesMagnetSceneNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *) const override { return equivalentNavigator; }

private:
    FakeSceneEntry m_entry;
    KesMagnetModelNavigatorPtr m_model;
};

class FakeModelNavigator final : public KesMagnetModelNavigator, public std::enable_shared_from_this<FakeModelNavigator> {
public:
    // Keeps scene entries and no scene navigators. The links between navigators therefore run
    // upwards only and form no cycle. The entries share the layers with the test, so later changes
    // to a layer are seen by new and old navigators alike.
    FakeModelNavigator(const KesModel *model, std::vector<FakeSceneEntry> scenes) : m_model(model), m_scenes(std::move(scenes)) {}

    const KesModel *magnetModel() const override { return m_model; }
    std::vector<KesMagnetSceneNavigatorPtr> magnetNavigatorsToScenes() const override
    {
        std::vector<KesMagnetSceneNavigatorPtr> list;
        for (const FakeSceneEntry &s : m_scenes) list.push_back(std::make_shared<FakeSceneNavigator>(s, shared_from_this()));
        return list;
    }

private:
    const KesModel *m_model;
    std::vector<FakeSceneEntry> m_scenes;
};

// The document most tests use. Scene "Home" at (0, 0, 400, 300) holds under its root:
//   A  a rectangle 100 × 50 at (100, 50), anchor (0, 0);
//   G  a group 200 × 100 at (50, 150), holding G1, a rectangle 20 × 10 at (10, 10);
//   P  a bezier layer 40 × 40 at (300, 200) whose path has the points (0, 0), (40, 0) and (40, 40).
// Scene "Other" lies at (500, 0, 200, 100) with an empty root.
struct FakeDocument {
    // Members are initialised in the order they are declared, so a parent must stand before the
    // layers added to it. That order is also the order of the sublayers: A, G, P.
    FakeLayerPtr root = std::make_shared<FakeLayer>("Root", KesPoint3D{0, 0, 0}, KesSize2D{400, 300});
    FakeLayerPtr A = root->add(std::make_shared<FakeLayer>("A", KesPoint3D{100, 50, 0}, KesSize2D{100, 50}));
    FakeLayerPtr G = root->add(std::make_shared<FakeLayer>("G", KesPoint3D{50, 150, 0}, KesSize2D{200, 100}));
    FakeLayerPtr G1 = G->add(std::make_shared<FakeLayer>("G1", KesPoint3D{10, 10, 0}, KesSize2D{20, 10}));
    FakeLayerPtr P = root->add(std::make_shared<FakeLayer>("P", KesPoint3D{300, 200, 0}, KesSize2D{40, 40}));
    FakeLayerPtr otherRoot = std::make_shared<FakeLayer>("OtherRoot", KesPoint3D{500, 0, 0}, KesSize2D{200, 100});
    std::shared_ptr<FakeModelNavigator> model;

    FakeDocument()
    {
        // Layers start out as rectangles, so only the other kinds are set here. The model comes
        // last, since its entries copy the pointers to both root layers.
        root->layerKind = KesLayerKind_Root;
        otherRoot->layerKind = KesLayerKind_Root;
        G->layerKind = KesLayerKind_Group;
        P->layerKind = KesLayerKind_Bezier;
        P->path = std::make_shared<FakePath>(std::vector<std::vector<KesPoint2D>>{{{0, 0}, {40, 0}, {40, 40}}});
        model = std::make_shared<FakeModelNavigator>(fakeModel(0), std::vector<FakeSceneEntry>{
                                                                       {fakeScene(0), "Home", cg::Rect(0, 0, 400, 300), root},
                                                                       {fakeScene(1), "Other", cg::Rect(500, 0, 200, 100), otherRoot}});
    }

    // A path keeps the origins it was asked with and its newer navigator, which lead back to the
    // path: cut those links so the document is freed (leak checkers run over the tests).
    ~FakeDocument()
    {
        // The layers are named one by one, so a further layer member with a path has to join this
        // list. Layers without a path have nothing to cut.
        for (const FakeLayerPtr &layer : {root, A, G, G1, P, otherRoot})
            if (layer->path) {
                layer->path->requests.clear();
                layer->path->equivalent.reset();
            }
    }

    // Each call builds a new scene navigator, so keep the result when setting its newer navigator.
    // The index is 0 or 1; at() throws for others.
    KesMagnetSceneNavigatorPtr scene(int i) const { return model->magnetNavigatorsToScenes().at(std::size_t(i)); }
    KesMagnetLayerNavigatorPtr rootNavigator() const { return scene(0)->magnetNavigatorToRootLayer(); }
    // The navigator to a layer of the first scene, found by key.
    KesMagnetLayerNavigatorPtr navigator(const QString &key) const { return find(rootNavigator(), key); }

private:
    static KesMagnetLayerNavigatorPtr find(const KesMagnetLayerNavigatorPtr &n, const QString &key)
    {
        // Depth first, the layer itself before its sublayers, and the first match wins. The search
        // for "G1" visits Root, A, G and G1. An unknown key gives null, and so does "OtherRoot",
        // which is in the second scene.
        if (n->layerEqualityKey() == key) return n;
        for (const auto &s : n->magnetNavigatorsToSublayers())
            if (auto found = find(s, key)) return found;
        return nullptr;
    }
};

// A magnet in a few characters: "L2@A" a line of kind 2 from A, "P@A" a point, "Path" a path, a
// trailing "!" for the limiting status and "~" for the hidden one; "-" stands for no origin.
inline std::string magnetSignature(const KesMagnetPtr &m)
{
    std::string s;
    // The number is the value of the line kind's enumerator, so reordering that enumeration
    // changes the expected texts. Whatever is neither a line nor a point counts as a path. The
    // magnet itself must not be null, although its origin may be.
    if (const auto *line = dynamic_cast<const KesMagnet_Line *>(m.get())) s = "L" + std::to_string(line->kind());
    else if (dynamic_cast<const KesMagnet_Point *>(m.get())) s = "P";
    else s = "Path";
    s += "@" + (m->origin() ? m->origin()->magnetOriginEqualityKey().toStdString() : std::string("-"));
    // A guide adds no mark, so a limiting line of kind 2 from A reads "L2@A!" and a guide point
    // without an origin reads "P@-".
    if (m->status() == KesMagnetStatus_Limiting) s += "!";
    if (m->status() == KesMagnetStatus_Hidden) s += "~";
    return s;
}
inline std::vector<std::string> magnetSignatures(const std::vector<KesMagnetPtr> &magnets)
{
    // Order and duplicates are kept, so a comparison with an expected list also checks the order
    // in which the magnets were made.
    std::vector<std::string> list;
    for (const auto &m : magnets) list.push_back(magnetSignature(m));
    return list;
}
