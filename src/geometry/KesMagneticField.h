#pragma once
// The snapping engine of every canvas drag. A field holds the magnets
// gathered for one drag (their order breaks every tie), an optional grid
// applied after them, the view/model transformer and the evaluation context.
// Given an iron it answers the offset that snaps it and the interfaces to
// show: ghosts of the mandatory magnets in force, the guides the snapped iron
// touches, and measurement lines to the nearest neighbours. All coordinates
// are model coordinates.

#include "geometry/KesMagnet.h"

enum KesStrokePlacement : long;

#include <vector>

class KesMagneticField;
using KesMagneticFieldPtr = std::shared_ptr<const KesMagneticField>;

class KesMagneticField : public KesObject {
public:
    static KesMagneticFieldPtr magneticFieldWithMagnets(std::vector<KesMagnetPtr> magnets,
                                                        std::shared_ptr<const KesMagnet_Grid> grid,
                                                        std::shared_ptr<const KesInteractionSpaceTransformer> transformer,
                                                        const KesEvaluationContext *context);
    KesMagneticField(std::vector<KesMagnetPtr> magnets, std::shared_ptr<const KesMagnet_Grid> grid,
                     std::shared_ptr<const KesInteractionSpaceTransformer> transformer, const KesEvaluationContext *context)
        : m_magnets(std::move(magnets)), m_grid(std::move(grid)), m_transformer(std::move(transformer)), m_context(context) {}

    const std::vector<KesMagnetPtr> &magnets() const { return m_magnets; }
    const std::shared_ptr<const KesMagnet_Grid> &grid() const { return m_grid; }
    const std::shared_ptr<const KesInteractionSpaceTransformer> &transformer() const { return m_transformer; }
    const KesEvaluationContext *context() const { return m_context; }

    // The request's bits combined with the model's snap settings: a cleared
    // guide or grid bit inverts the model's choice for that request.
    static KesMagnetSettings effectiveSettingsForSettings(KesMagnetSettings settings, KesSnapSettings defaultSnapSettings);
    static bool isMagnetAvailableWithSettings(const KesMagnet &magnet, KesMagnetSettings effectiveSettings);

    // The snapping operation; either out pointer may be null.
    void getMagnetizedOffset(KesVector2D *offset, std::vector<KesInterfacePtr> *interfaces, const KesIronPtr &iron,
                             KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const;
    void getMagnetizedOffsetOfPoint(KesVector2D *offset, std::vector<KesInterfacePtr> *interfaces, KesPoint2D point,
                                    KesMagnetLineKind compatibleLineKinds, KesMagnetSettings settings,
                                    KesSnapSettings modelSnapSettings) const;
    void getMagnetizedOffsetOfRect(KesVector2D *offset, std::vector<KesInterfacePtr> *interfaces, cg::Rect rect,
                                   KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const;

    KesPoint3D magnetizedPoint(KesPoint3D point, KesMagnetLineKind compatibleLineKinds, std::vector<KesInterfacePtr> *interfaces,
                               KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const;
    KesPoint3D magnetizedPositionWhenMovingRect(cg::Rect rect, KesPoint3D oldPosition, KesPoint3D newPosition,
                                                std::vector<KesInterfacePtr> *interfaces, KesMagnetSettings settings,
                                                KesSnapSettings modelSnapSettings) const;
    cg::Rect magnetizedRectWhenMovingRect(cg::Rect rect, KesPoint3D oldPosition, KesPoint3D newPosition,
                                          std::vector<KesInterfacePtr> *interfaces, KesMagnetSettings settings,
                                          KesSnapSettings modelSnapSettings) const;
    KesPoint3D magnetizedPositionWhenMovingPoint(KesPoint2D point, KesPoint3D oldPosition, KesPoint3D newPosition,
                                                 std::vector<KesInterfacePtr> *interfaces, KesMagnetSettings settings,
                                                 KesSnapSettings modelSnapSettings) const;

    // Measurement lines from the iron's bounds to the nearest neighbour on each side.
    std::vector<KesInterfacePtr> additionalInterfacesForIron(const KesIron &iron, const std::vector<KesMagnetPtr> &attractedMagnets,
                                                             KesMagnetSettings effectiveSettings) const;

    // The grid that keeps a stroke of this width and placement on whole (or half) pixels.
    static std::shared_ptr<const KesMagnet_Grid> sharpeningGridForAlignmentStrokeWidth(double strokeWidth,
                                                                                      KesStrokePlacement placement,
                                                                                      KesVector2D offset);

    QString className() const override { return QStringLiteral("KesMagneticField"); }

private:
    std::vector<KesMagnetPtr> m_magnets;
    std::shared_ptr<const KesMagnet_Grid> m_grid;
    std::shared_ptr<const KesInteractionSpaceTransformer> m_transformer;
    const KesEvaluationContext *m_context;
};
