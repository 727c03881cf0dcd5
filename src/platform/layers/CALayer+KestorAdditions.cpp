/*
 * Helpers for layer trees: a depth-first walk, a picture and a text outline for debugging, and
 * hairlines, layers one pixel thick along an edge of a host. Each hairline carries its own layout
 * position and insets, so its geometry can be worked out again from the host at any time. These
 * must therefore be set before LayoutHairline runs. Updating and removing find the hairlines by
 * their type through the walk, so no separate list of them is kept.
 */
#include "platform/layers/CALayer+KestorAdditions.h"

#include "platform/core/KesFormat.h"
#include "platform/imageio/CGImage.h"
#include "platform/layers/CALayerPainting.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <deque>
#include <limits>

namespace ca {

KesHairlineLayerRef KesHairlineLayer::make() { return std::make_shared<KesHairlineLayer>(); }

void KesHairlineLayer::setContentsScale(double scale)
{
    Layer::setContentsScale(scale);
    setNeedsDisplay();
}

void TraverseAllSublayers(Layer &layer, const std::function<void(Layer &layer, bool *stop)> &block)
{
    // Used as a stack: sublayers go to the front in reverse, so the first one comes out next. A
    // layer A with sublayers B and C, where B holds D, is visited as A, B, D, C; the starting
    // layer is included.
    std::deque<Layer *> pending{&layer};
    bool stop = false;
    while (!pending.empty()) {
        Layer *next = pending.front();
        pending.pop_front();
        // The sublayers are read after the block ran, so those it adds to this layer are visited
        // too. The stack holds plain pointers: the block must not let this layer or a waiting one
        // be destroyed.
        block(*next, &stop);
        const std::vector<LayerRef> &sublayers = next->sublayers();
        for (auto it = sublayers.rbegin(); it != sublayers.rend(); ++it) pending.push_front(it->get());
        if (stop) break;
    }
}

bool IsAnimatingKeyPath(Layer &layer, const QString &key)
{
    // The match is on the key an animation was added under, not its key path: an opacity animation
    // added as "fade" is found only by "fade". Asking for the keys also drops finished animations
    // that are removed on completion, hence the non-const layer.
    const std::vector<QString> keys = layer.animationKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

ns::ImagePtr DebugQuickLookObject(const Layer &layer)
{
    // Room on every side for what is drawn outside the bounds; a layer of 50 by 20 gives a picture
    // of 250 by 220.
    constexpr double margin = 100;
    const cg::Size size(layer.bounds().size.width + 2 * margin, layer.bounds().size.height + 2 * margin);
    QImage picture(std::max(1, qCeil(size.width)), std::max(1, qCeil(size.height)), QImage::Format_RGBA8888_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before painting.
    picture.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the picture is handed on.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(margin, margin);
        LayerRenderInPainter(layer, painter);
    }
    return ns::Image::imageWithCGImage(std::make_shared<cg::Image>(picture), size);
}

QString StructureDescription(const Layer &layer)
{
    QStringList lines{KesFormat("%@ (%@) %p", layer.name().isNull() ? QStringLiteral("Null") : layer.name(), layer.className(),
                                static_cast<const void *>(&layer))};
    const std::vector<LayerRef> &sublayers = layer.sublayers();
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        const bool last = i + 1 == sublayers.size();
        // Each level of the recursion puts one more prefix before its lines: a branch on the
        // sublayer's own line, then a bar while siblings follow, or blanks under the last one.
        const QStringList own = StructureDescription(*sublayers[i]).split(QLatin1Char('\n'));
        for (qsizetype j = 0; j < own.size(); ++j) {
            const QString prefix = j == 0 ? (last ? QStringLiteral("╰─") : QStringLiteral("├─")) : (last ? QStringLiteral("  ") : QStringLiteral("│ "));
            lines << KesFormat("%@ %@", prefix, own[j]);
        }
    }
    // A blank line closes a block of sublayers. One from a deeper level has gained blanks as
    // prefix by now, so spaces are removed before the test; nested blocks that end together share
    // a single blank line.
    if (!sublayers.empty() && !QString(lines.last()).remove(QLatin1Char(' ')).isEmpty()) lines << QString();
    return lines.join(QLatin1Char('\n'));
}

void AddHairlineAtLayoutPosition(Layer &host, long position, const cg::EdgeInsets &insets, const cg::Color &color)
{
    if (position < KesHairlinePosition_Left || position > KesHairlinePosition_Bottom) return;
    const KesHairlineLayerRef hairline = KesHairlineLayer::make();
    hairline->setLayoutPosition(position);
    hairline->setCapInsets(insets);
    hairline->setContentsScale(host.contentsScale());
    // LayoutHairline computes the position of a corner, so the anchor must be the corner and not
    // the centre.
    hairline->setAnchorPoint(cg::Point(0, 0));
    hairline->setBackgroundColor(color);
    LayoutHairline(host, *hairline);
    hairline->setZPosition(std::numeric_limits<float>::max());
    host.addSublayer(hairline);
}

void LayoutHairline(Layer &host, KesHairlineLayer &hairline)
{
    TransactionRun(false, [&] {
        // One pixel in the host's units: 0.5 at a scale of 2.
        const double w = 1 / host.contentsScale();
        const cg::EdgeInsets &in = hairline.capInsets();
        const cg::Rect frame = host.frame(), bounds = host.bounds();
        const double H = frame.size.height, W = frame.size.width;
        cg::Point position;
        cg::Size size;
        unsigned mask = LayerNotSizable;
        switch (hairline.layoutPosition()) {
        case KesHairlinePosition_Left:
            position = cg::Point(in.left, in.bottom), size = cg::Size(w, H - in.top - in.bottom), mask = LayerHeightSizable;
            break;
        case KesHairlinePosition_Right:
            position = cg::Point(bounds.maxX() - in.right - w, in.bottom), size = cg::Size(w, H - in.top - in.bottom), mask = LayerHeightSizable;
            break;
        case KesHairlinePosition_Top:
            // In flipped geometry y grows downwards, so the top lies at the inset itself. For
            // height 40, inset 4 and scale 2 that is y 4, otherwise 35.5.
            position = host.isGeometryFlipped() ? cg::Point(in.left, in.top) : cg::Point(in.left, H - in.top - w);
            size = cg::Size(W - in.left - in.right, w), mask = LayerWidthSizable;
            break;
        case KesHairlinePosition_Bottom:
            position = host.isGeometryFlipped() ? cg::Point(bounds.origin.x + in.left, H - w - in.bottom)
                                                : cg::Point(bounds.origin.x + in.left, in.bottom);
            size = cg::Size(W - in.left - in.right, w), mask = LayerWidthSizable;
            break;
        // Leaves only the lambda; the hairline keeps the geometry it had.
        default: return;
        }
        hairline.setPosition(position);
        hairline.setBounds(cg::Rect(cg::Point(0, 0), size));
        hairline.setAutoresizingMask(mask);
    });
}

void UpdateHairlines(Layer &host)
{
    TraverseAllSublayers(host, [&](Layer &layer, bool *) {
        if (auto *hairline = dynamic_cast<KesHairlineLayer *>(&layer)) LayoutHairline(host, *hairline);
    });
}

void RemoveHairlines(Layer &host)
{
    TransactionRun(false, [&] {
        // Removal waits until the walk is over, since it would change the tree being walked. The
        // strong references keep each hairline alive until its turn.
        std::vector<LayerRef> hairlines;
        TraverseAllSublayers(host, [&](Layer &layer, bool *) {
            if (dynamic_cast<KesHairlineLayer *>(&layer)) hairlines.push_back(layer.shared_from_this());
        });
        for (const LayerRef &hairline : hairlines) hairline->removeFromSuperlayer();
    });
}

} // namespace ca
