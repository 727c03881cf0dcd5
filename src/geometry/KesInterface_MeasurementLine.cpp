/*
 * Turns a measured model line into a small tree of layers: filled arrows as the container, with
 * stroked ticks and a text label as its sublayers. The ends are mapped to view space first, and
 * the sizes of arrows, ticks and label follow from the distance between the mapped ends, while the
 * text gives the length in the model. Nothing is kept between calls, so each call draws from the
 * line and the transformer alone.
 */
#include "geometry/KesInterface_MeasurementLine.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesGeometry2D.h"
#include "geometry/KesMagnetGuideColors.h"
#include "platform/core/KesFormat.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<const KesInterface_MeasurementLine> KesInterface_MeasurementLine::line(KesLine2D line, bool isMin)
{
    return std::make_shared<KesInterface_MeasurementLine>(line, isMin);
}

QString KesInterface_MeasurementLine::description() const
{
    return KesFormat("<KesInterface_MeasurementLine %@ min=%d>", NSStringFromKesLine2D(m_line), m_isMin ? 1 : 0);
}

KesInterfacePtr KesInterface_MeasurementLine::equivalentInterfaceForModel(const KesModel *) const
{
    // The line does not depend on a model, and because interfaces compare by identity, answering
    // the same object keeps it equal to itself across model changes.
    return std::static_pointer_cast<const KesInterface>(self());
}

QString KesInterface_MeasurementLine::formattedLength(double length)
{
    // Rounds to tenths before printing: 12.34 gives "12.3", while 12.04 gives "12.0", which the
    // next step shortens to "12".
    QString text = QString::number(std::round(length * 10) / 10, 'f', 1);
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    // A small negative length such as -0.04 rounds to negative zero, whose sign can survive in the
    // text.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

ca::LayerRef KesInterface_MeasurementLine::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                          const ca::LayerRef &) const
{
    if (!transformer) return nullptr;
    const KesPoint2D a = KesPoint2DSharpenedForLineWidth(transformer->viewPoint2DForModelPoint(m_line.a), 1);
    const KesPoint2D b = KesPoint2DSharpenedForLineWidth(transformer->viewPoint2DForModelPoint(m_line.b), 1);
    // Ends that fall together would make d zero, and the unit vector below divides by d.
    if (KesPoint2DEqual(a, b)) return nullptr;
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    // From 15 view units upward w stays at 5; a line of 6 units gets 2, and with it 3.2 for the
    // last argument of the arrows.
    const double w = std::min(5.0, d / 3);
    const KesPoint2D m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const cg::Color guide = KesInstalled<KesMagnetGuideColors>::current()->guideColor();

    auto container = ca::ShapeLayer::make();
    // The arrows are filled and the ticks stroked, and a shape layer has one line width for its
    // whole path, so the two need separate layers.
    container->setLineWidth(0);
    container->setFillColor(guide);
    cg::MutablePath arrows;
    KesCGPathAddArrowBetweenPoints(arrows, m, a, 1, w, w * 8 / 5);
    KesCGPathAddArrowBetweenPoints(arrows, m, b, 1, w, w * 8 / 5);
    container->setPath(std::move(arrows).copy());

    auto ticks = ca::ShapeLayer::make();
    ticks->setLineWidth(1);
    ticks->setStrokeColor(guide);
    // The unit vector from b to a. With a at (10, 0) and b at (0, 0) it is (1, 0), so n becomes
    // (0, 8) and each tick reaches 8 units to either side of its end.
    const double ux = (a.x - b.x) / d, uy = (a.y - b.y) / d;
    const KesVector2D n{-uy * 8, ux * 8}; // a quarter turn counter-clockwise
    cg::MutablePath tickPath;
    tickPath.moveTo(cg::Point(a.x + n.x, a.y + n.y));
    tickPath.lineTo(cg::Point(a.x - n.x, a.y - n.y));
    tickPath.moveTo(cg::Point(b.x + n.x, b.y + n.y));
    tickPath.lineTo(cg::Point(b.x - n.x, b.y - n.y));
    ticks->setPath(std::move(tickPath).copy());

    auto label = ca::TextLayer::make();
    label->setString(formattedLength(length()));
    const KesPoint2D centre = KesPoint2DSharpenedForLineWidth(m, 0);
    label->setPosition(cg::Point(centre.x, centre.y));
    label->setBounds(cg::Rect(0, 0, 100, std::min(30.0, d)));
    label->setAnchorPoint(cg::Point(0.5, 0.5));
    label->setAlignmentMode(ca::TextAlignment::Center);
    // The font reaches its full size of 11 at 33 view units; at 15 units it is 5, in a box 15
    // high.
    label->setFontSize(std::min(11.0, d / 3));
    label->setForegroundColor(guide);
    label->setTruncationMode(ca::TextTruncation::End);
    label->setContentsScale(transformer->contentsScale());
    // Turned along the line, never upside down.
    const double alpha = KesVector2DAngle({m_line.a.x - m_line.b.x, m_line.a.y - m_line.b.y});
    const double turn = alpha > 0 ? alpha - 180 : alpha;
    label->setTransform(ca::Transform3D::makeRotation(KesDegreesToRadians(turn), 0, 0, 1));

    container->addSublayer(ticks);
    container->addSublayer(label);
    // Higher than the magnets' guides, which use 600 for lines and 650 for points, so among
    // siblings the measurement is drawn over them.
    container->setZPosition(666);
    return container;
}
