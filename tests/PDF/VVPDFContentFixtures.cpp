/*
 * Registers lambdas for PDF operators that move operands from a VVPDFContent into its current
 * path, graphics state, marks and text, and that add layers for what gets painted. Operands are
 * popped last first, so the order of the pops in a handler mirrors the operator's operand list
 * backwards. Path operators build up the content's current path until a painting operator or n
 * takes it away. The text operators share the text state of the current graphics state and close
 * the open text before they change its baseline.
 */
#include "VVPDFContentFixtures.h"

#include "PDF/VVPDFBezierLayer.h"
#include "PDF/VVPDFImageLayer.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/core/NSScalars.h"

#include <cmath>

namespace {

// Finalises and discards the current path, then adds one bezier layer for it. Without a usable
// path it returns early, so a stray f or S adds no layer.
void paintPath(VVPDFContent &content, bool fill, bool stroke)
{
    ns::BezierPathPtr path = content.finalizeCurrentPathAndDiscard(true);
    if (!path) return;
    auto layer = VVPDFBezierLayer::layer();
    layer->setPath(path);
    // The paint is copied because g and rg change the state's paint in place; a shared one would
    // recolour layers that are already painted.
    if (fill) layer->setFill(content.graphicsState()->fill()->copy());
    if (stroke) layer->setStroke(content.graphicsState()->stroke()->copy());
    layer->setShadow(content.shadow());
    content.addLayer(layer);
}

} // namespace

void vvInstallPathTestHandlers(VVPDFTestHandlers &handlers)
{
    handlers.set(QStringLiteral("m"), [](VVPDFContent &c, QString &) { c.currentPath()->moveToPoint(c.popPoint()); });
    handlers.set(QStringLiteral("l"), [](VVPDFContent &c, QString &) { c.currentPath()->lineToPoint(c.popPoint()); });
    handlers.set(QStringLiteral("h"), [](VVPDFContent &c, QString &) { c.currentPath()->closePath(); });
    handlers.set(QStringLiteral("re"), [](VVPDFContent &c, QString &) {
        const cg::Rect r = c.popRect();
        // The rectangle joins whatever path is current. For 10 20 30 40 re the corners are (10,
        // 20), (40, 20), (40, 60) and (10, 60), and closePath draws the last side.
        const ns::BezierPathPtr &path = c.currentPath();
        path->moveToPoint(r.origin);
        path->lineToPoint(cg::Point(r.origin.x + r.size.width, r.origin.y));
        path->lineToPoint(cg::Point(r.origin.x + r.size.width, r.origin.y + r.size.height));
        path->lineToPoint(cg::Point(r.origin.x, r.origin.y + r.size.height));
        path->closePath();
    });
    handlers.set(QStringLiteral("f"), [](VVPDFContent &c, QString &) { paintPath(c, true, false); });
    handlers.set(QStringLiteral("S"), [](VVPDFContent &c, QString &) { paintPath(c, false, true); });
    // Drops the path unpainted. After W, which keeps the path, this stops the clip outline from
    // joining the next shape.
    handlers.set(QStringLiteral("n"), [](VVPDFContent &c, QString &) { c.setCurrentPath(nullptr); });
    handlers.set(QStringLiteral("q"), [](VVPDFContent &c, QString &) { c.pushGraphicsState(); });
    handlers.set(QStringLiteral("Q"), [](VVPDFContent &c, QString &) { c.popGraphicsState(); });
    handlers.set(QStringLiteral("cm"), [](VVPDFContent &c, QString &) {
        cg::AffineTransform &t = c.graphicsState()->transform();
        // The popped matrix goes on the left, so it applies before the existing transform: under a
        // scale of 2, a translation by 10 moves the origin to 20.
        t = c.popTransform().concatenating(t);
    });
    handlers.set(QStringLiteral("W"), [](VVPDFContent &c, QString &) {
        // The path is kept, because the painting operator or n that follows W still has to consume
        // it.
        ns::BezierPathPtr path = c.finalizeCurrentPathAndDiscard(false);
        if (!path) return;
        auto clip = VVPDFBezierLayer::layer();
        clip->setPath(path);
        c.beginGroupWithClip(clip);
    });
    handlers.set(QStringLiteral("w"), [](VVPDFContent &c, QString &) { c.graphicsState()->setLineWidth(c.popNumber()); });
    handlers.set(QStringLiteral("d"), [](VVPDFContent &c, QString &) {
        // The phase is the last operand, so it comes off before the array.
        const double phase = c.popNumber();
        const auto array = kes_cast<ns::Array>(c.popObject());
        std::vector<double> pattern;
        // Items that are not numbers are skipped, and an operand that is not an array leaves the
        // pattern empty.
        if (array)
            for (const KesObjectPtr &item : *array)
                if (const auto n = kes_cast<ns::Number>(item)) pattern.push_back(n->doubleValue());
        c.graphicsState()->setDashPattern(pattern);
        c.graphicsState()->setDashPhase(phase);
    });
    handlers.set(QStringLiteral("g"), [](VVPDFContent &c, QString &) {
        const VVPDFPaintPtr &fill = c.graphicsState()->fill();
        fill->setColorSpace(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceGray));
        c.popColorToPaint(*fill);
    });
    handlers.set(QStringLiteral("rg"), [](VVPDFContent &c, QString &) {
        const VVPDFPaintPtr &fill = c.graphicsState()->fill();
        fill->setColorSpace(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceRGB));
        c.popColorToPaint(*fill);
    });
}

namespace {

// Reads the property operand of DP and BDC, either an inline dictionary or a name looked up
// through the content. Any other operand gives null. It must run before the tag is popped, since
// the properties lie above the tag.
ns::DictionaryPtr popProperties(VVPDFContent &content)
{
    const KesObjectPtr operand = content.popObject();
    if (const auto dictionary = kes_cast<ns::Dictionary>(operand)) return dictionary;
    const auto name = kes_cast<ns::String>(operand);
    return name ? content.propertiesForName(name->text()) : nullptr;
}

} // namespace

void vvInstallMarkTestHandlers(VVPDFTestHandlers &handlers)
{
    handlers.set(QStringLiteral("MP"), [](VVPDFContent &c, QString &) {
        c.mark(c.popName().value_or(QString()), nullptr);
    });
    handlers.set(QStringLiteral("DP"), [](VVPDFContent &c, QString &) {
        const ns::DictionaryPtr properties = popProperties(c);
        c.mark(c.popName().value_or(QString()), properties);
    });
    handlers.set(QStringLiteral("BMC"), [](VVPDFContent &c, QString &) {
        const VVPDFMarkPtr mark = c.beginMark(c.popName().value_or(QString()), nullptr);
        // The flag stays on until EMC ends the same kind of mark.
        if (c.isShadowPlaceholderMark(mark)) c.setBuildingShadowPlaceholder(true);
    });
    handlers.set(QStringLiteral("BDC"), [](VVPDFContent &c, QString &) {
        const ns::DictionaryPtr properties = popProperties(c);
        const VVPDFMarkPtr mark = c.beginMark(c.popName().value_or(QString()), properties);
        // A mark without a shadow leaves the current one alone, so an ordinary mark inside a
        // shadow mark does not end the shadow.
        if (std::optional<ns::Shadow> shadow = c.shadowFromMark(mark)) c.setShadow(shadow);
    });
    handlers.set(QStringLiteral("EMC"), [](VVPDFContent &c, QString &) {
        const VVPDFMarkPtr mark = c.endMark();
        // With no mark returned there is nothing to test, and shadow and placeholder flag stay as
        // they are.
        if (!mark) return;
        if (c.isShadowMark(mark)) c.setShadow(std::nullopt);
        if (c.isShadowPlaceholderMark(mark)) c.setBuildingShadowPlaceholder(false);
    });
    handlers.set(QStringLiteral("EI"), [](VVPDFContent &c, QString &) {
        c.popObject();
        auto layer = VVPDFImageLayer::layer();
        layer->setImage(ns::Image::imageWithSize(cg::Size(1, 1), false, [](cg::Context &, const cg::Rect &) { return true; }));
        layer->setShadow(c.shadow());
        c.addLayer(layer);
    });
}

void vvInstallTextTestHandlers(VVPDFTestHandlers &handlers)
{
    // Fetches the text state anew at each use, so a handler works on the graphics state current at
    // that moment.
    auto text = [](VVPDFContent &c) -> VVPDFTextState & { return *c.graphicsState()->text(); };
    handlers.set(QStringLiteral("BT"), [=](VVPDFContent &c, QString &) {
        text(c).baselineTransform = cg::AffineTransform::identity();
        c.beginText();
    });
    handlers.set(QStringLiteral("ET"), [=](VVPDFContent &c, QString &) {
        // The text is closed while its baseline is still set; only then is the baseline cleared.
        c.endText();
        text(c).baselineTransform.reset();
    });
    handlers.set(QStringLiteral("Td"), [=](VVPDFContent &c, QString &) {
        const cg::Point by = c.popPoint();
        c.endText();
        const cg::AffineTransform baseline = text(c).baselineTransform.value_or(cg::AffineTransform::identity());
        // The offset applies before the existing baseline, so it is scaled by it: with a baseline
        // scaled by 2, 5 0 Td moves 10 units. Outside BT the baseline is unset and identity stands
        // in.
        text(c).baselineTransform = cg::AffineTransform::makeTranslation(by.x, by.y).concatenating(baseline);
        c.beginText();
    });
    handlers.set(QStringLiteral("Tm"), [=](VVPDFContent &c, QString &) {
        const cg::AffineTransform matrix = c.popTransform();
        c.endText();
        text(c).baselineTransform = matrix;
        c.beginText();
    });
    handlers.set(QStringLiteral("T*"), [=](VVPDFContent &c, QString &) {
        c.appendNewLine();
        c.setLeading(text(c).leading, 0);
    });
    handlers.set(QStringLiteral("Tj"), [](VVPDFContent &c, QString &) { c.appendString(c.decodeString(c.popString())); });
    handlers.set(QStringLiteral("'"), [](VVPDFContent &c, QString &) {
        // The string is taken off before T* runs, then pushed back for Tj to pop.
        const KesObjectPtr string = c.popObject();
        c.invokeOperators({QStringLiteral("T*")});
        c.pushOperands({string}, QStringLiteral("Tj"));
    });
    handlers.set(QStringLiteral("TJ"), [=](VVPDFContent &c, QString &) {
        const auto array = kes_cast<ns::Array>(c.popObject());
        if (!array) return;
        for (const KesObjectPtr &item : *array) {
            if (const auto data = kes_cast<ns::Data>(item)) c.appendString(c.decodeString(data->bytes()));
            else if (const auto number = kes_cast<ns::Number>(item); number && std::fabs(number->doubleValue()) > 0.5)
                c.appendSpace(-number->doubleValue() / 1000 * text(c).scale().width);
        }
    });
    handlers.set(QStringLiteral("Tf"), [](VVPDFContent &c, QString &description) {
        const double size = c.popNumber();
        const QString name = c.popName().value_or(QString());
        description = c.useFontDictionary(c.fontDictionaryForName(name), size);
    });
    handlers.set(QStringLiteral("Tr"), [=](VVPDFContent &c, QString &) {
        const int mode = int(c.popNumber());
        // Text is split only when clipping switches on or off. In PDF numbering modes 4 to 7 clip,
        // so 0 to 1 keeps the text open while 0 to 7 ends it under the old mode and begins it
        // under the new.
        const bool clipChanges = VVPDFTextState::isRenderingModeClipped(mode) != text(c).isClipped();
        if (clipChanges) c.endText();
        text(c).renderingMode = mode;
        if (clipChanges) c.beginText();
    });
    // The operand is a percentage: 50 Tz stores 0.5.
    handlers.set(QStringLiteral("Tz"), [=](VVPDFContent &c, QString &) { text(c).horizontalScale = c.popNumber() / 100; });
    handlers.set(QStringLiteral("Tw"), [=](VVPDFContent &c, QString &) { text(c).wordSpacing = c.popNumber(); });
    handlers.set(QStringLiteral("Tc"), [=](VVPDFContent &c, QString &) { text(c).characterSpacing = c.popNumber(); });
    handlers.set(QStringLiteral("TL"), [=](VVPDFContent &c, QString &) { text(c).leading = c.popNumber(); });
    handlers.set(QStringLiteral("RG"), [](VVPDFContent &c, QString &) {
        const VVPDFPaintPtr &stroke = c.graphicsState()->stroke();
        stroke->setColorSpace(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceRGB));
        c.popColorToPaint(*stroke);
    });
}
