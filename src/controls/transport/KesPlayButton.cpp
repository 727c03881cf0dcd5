/*
 * Shows a play triangle or a pause sign as a shape layer in the middle of the button. awakeFromNib
 * builds the layer with the play path and stores it as the centre layer; setState swaps the path
 * when the state changes, 1 giving pause and any other value play.
 */
#include "controls/transport/KesPlayButton.h"

#include "controls/transport/KesViewLayerHost.h"
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

namespace {
// The cast is unchecked: the layer must not be null and must be the shape layer that awakeFromNib
// stored.
ca::ShapeLayer &kesPlaySymbol(const ca::LayerRef &layer) { return static_cast<ca::ShapeLayer &>(*layer); }
} // namespace

ns::BezierPathPtr KesPlayButton::playPath()
{
    auto path = ns::BezierPath::bezierPath();
    // The tip is at x 19 and the upright edge at x 9, running 12 high about y 12.5.
    path->moveToPoint({19, 12.5});
    path->lineToPoint({9, 18.5});
    path->lineToPoint({9, 6.5});
    path->closePath();
    return path;
}

ns::BezierPathPtr KesPlayButton::pausePath()
{
    auto path = ns::BezierPath::bezierPath();
    // Two bars, x 7 to 11 and 14 to 18, each 11 high; the pair is centred on 12.5 both ways.
    for (const double left : {7.0, 14.0}) {
        path->moveToPoint({left, 18});
        path->lineToPoint({left + 4, 18});
        path->lineToPoint({left + 4, 7});
        path->lineToPoint({left, 7});
        path->closePath();
    }
    return path;
}

void KesPlayButton::awakeFromNib()
{
    KesTransportButton::awakeFromNib();
    setBkgColor(KesArtColor::white());
    auto symbol = ca::ShapeLayer::make();
    symbol->setBounds(baseRect());
    centre(*symbol);
    symbol->setPath(ns::BezierPathCGPath(*playPath()));
    symbol->setLineWidth(0);
    symbol->setFillColor(KesLayerColor(*highlightWithLevel(*KesArtColor::black(), 0.2)));
    layer()->addSublayer(symbol);
    setCenterLayer(symbol);
}

void KesPlayButton::setState(int state)
{
    if (state == this->state()) return;
    if (centerLayer()) {
        centerLayer()->removeAllAnimations();
        kesPlaySymbol(centerLayer()).setPath(ns::BezierPathCGPath(state == 1 ? *pausePath() : *playPath()));
    }
    KesTransportButton::setState(state);
}
