// What a content stream draws or sets by name from its resources: forms
// (scanned by a child content after the operator that asked for them; a
// transparency group stays one group), images (decoded from their samples
// or JPEG data, with their soft masks, masks and colour keys) and external
// graphics states.

#include "PDF/Content/VVPDFContent.h"

#include "PDF/Helpers/VVPDFAssert.h"
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "PDF/VVPDFImageLayer.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/core/NSScalars.h"
#include "platform/imageio/CGImage+PDFSamples.h"

#include <QtCore/QStringList>

namespace {

// Forms and tiling patterns drawing themselves, directly or through others,
// would nest without end: past this many nested scans the next is left out.
constexpr int kVVMaximumNestedScans = 32;
// Forms and tiling patterns count in the same variable, so a chain that alternates between them
// still reaches the limit. It is kept per thread, so scans on different threads do not use up each
// other's levels.
thread_local int tVVNestedScans = 0;

std::optional<QString> xobjectName(const KesObjectPtr &object)
{
    if (const auto name = kes_cast<ns::String>(object)) return name->text();
    return std::nullopt;
}

std::optional<QString> xobjectNameForKey(const ns::DictionaryPtr &dictionary, const QString &key)
{
    return dictionary ? xobjectName(dictionary->objectForKey(key)) : std::nullopt;
}

ns::NumberPtr xobjectNumberForKey(const ns::DictionaryPtr &dictionary, const QString &key)
{
    return dictionary ? kes_cast<ns::Number>(dictionary->objectForKey(key)) : nullptr;
}

// A missing entry, or one that is not a number, counts as false.
bool xobjectBoolForKey(const ns::DictionaryPtr &dictionary, const QString &key)
{
    const ns::NumberPtr number = xobjectNumberForKey(dictionary, key);
    return number && number->boolValue();
}

std::vector<double> xobjectNumbers(const KesObjectPtr &object)
{
    std::vector<double> numbers;
    // Elements that are not numbers are left out, so the result can be shorter than the array.
    if (const auto array = kes_cast<ns::Array>(object))
        for (const KesObjectPtr &element : *array)
            if (const auto number = kes_cast<ns::Number>(element)) numbers.push_back(number->doubleValue());
    return numbers;
}

// The filter names of a "Filter" entry: one name or an array of them.
QStringList xobjectFilters(const KesObjectPtr &filter)
{
    QStringList names;
    if (const std::optional<QString> name = xobjectName(filter)) names << *name;
    else if (const auto array = kes_cast<ns::Array>(filter))
        for (const KesObjectPtr &element : *array)
            if (const std::optional<QString> each = xobjectName(element)) names << *each;
    return names;
}

// The feature of an encoding no reader here decodes, or none.
std::optional<QString> xobjectUnsupportedEncoding(const KesObjectPtr &filter)
{
    // Looks at every filter in the chain, not just the last, and the first match names the feature
    // to report.
    for (const QString &name : xobjectFilters(filter)) {
        if (name == QLatin1String("CCITTFaxDecode") || name == QLatin1String("CCF")) return QStringLiteral("CCITT Image");
        if (name == QLatin1String("JBIG2Decode")) return QStringLiteral("JBIG2 Image");
        if (name == QLatin1String("JPXDecode")) return QStringLiteral("JPEG 2000 Image");
    }
    return std::nullopt;
}

QString xobjectNumberText(double value) { return KesFormat("%g", value); }

// The stencil's colour: the fill paint's solid colour, black when the paint
// has none (a pattern or a gradient), at full alpha (the layer carries the
// paint's opacity).
void xobjectStencilColor(const VVPDFPaintPtr &fill, double rgba[4])
{
    rgba[0] = rgba[1] = rgba[2] = 0;
    rgba[3] = 1;
    // The conversion writes the colour's own alpha into the fourth component, so it is set back to
    // 1. The other branch clears the colour again, in case a failed conversion has already written
    // part of it.
    if (fill && fill->solidColor() && cg::ColorGetSRGBComponents(*fill->solidColor(), rgba)) rgba[3] = 1;
    else rgba[0] = rgba[1] = rgba[2] = 0;
}

// A cap or join the model has (0, 1 or 2); anything else is the first, logged.
std::uint64_t xobjectLineStyle(double value, const char *what)
{
    // Drops the fraction first, so 1.9 becomes 1 and -0.5 becomes 0. The range is tested before
    // the cast because converting a negative or huge double to an unsigned integer is undefined;
    // not-a-number fails both comparisons and ends up as 0.
    const double truncated = std::trunc(value);
    if (truncated >= 0 && truncated <= 2) return std::uint64_t(truncated);
    VVLogImportError("Line %@ %@ is not 0, 1 or 2; 0 is used.", QString::fromLatin1(what), xobjectNumberText(value));
    return 0;
}

} // namespace

// A true result must be matched by one leaveNestedScan on the same thread. A refusal leaves the
// count alone, so the caller must then return without leaving: with 32 scans open, the next one is
// refused.
bool VVPDFContent::enterNestedScan()
{
    if (tVVNestedScans >= kVVMaximumNestedScans) {
        VVLogImportError("Forms and patterns nest deeper than %@ levels; the innermost is left out.", QString::number(kVVMaximumNestedScans));
        return false;
    }
    ++tVVNestedScans;
    return true;
}

void VVPDFContent::leaveNestedScan() { --tVVNestedScans; }

std::uint64_t VVPDFContent::validLineCap(double value) { return xobjectLineStyle(value, "cap"); }
std::uint64_t VVPDFContent::validLineJoin(double value) { return xobjectLineStyle(value, "join"); }

// MARK: Forms

VVPDFStreamPtr VVPDFContent::XObjectForName(const QString &name) const
{
    const auto XObjects = m_resources ? kes_cast<ns::Dictionary>(m_resources->objectForKey(QStringLiteral("XObject"))) : nullptr;
    return XObjects ? kes_cast<VVPDFStream>(XObjects->objectForKey(name)) : nullptr;
}

bool VVPDFContent::isFormXObject(const VVPDFStreamPtr &XObject)
{
    return XObject && xobjectNameForKey(XObject->dictionary(), QStringLiteral("Subtype")) == QStringLiteral("Form");
}

bool VVPDFContent::isImageXObject(const VVPDFStreamPtr &XObject)
{
    return XObject && xobjectNameForKey(XObject->dictionary(), QStringLiteral("Subtype")) == QStringLiteral("Image");
}

// The form is not scanned here but in a queued operation, so the handler runs later, on the
// content that operation is given. The handler receives the form's root group and a flag that is
// true when the form is not a transparency group.
void VVPDFContent::loadFormXObject(const VVPDFStreamPtr &XObject, VVPDFFormHandler handler)
{
    VV_PARAMETER_ASSERT(isFormXObject(XObject), "[self isFormXObject: XObject]");
    addOperation([XObject, handler = std::move(handler)](VVPDFContent &content) {
        if (!enterNestedScan()) return;
        const auto group = kes_cast<ns::Dictionary>(XObject->dictionary()->objectForKey(QStringLiteral("Group")));
        const bool transparency = xobjectNameForKey(group, QStringLiteral("S")) == QStringLiteral("Transparency");
        // A knockout group is reported but still drawn, as an ordinary group.
        if (transparency && xobjectBoolForKey(group, QStringLiteral("K")) && content.page())
            content.page()->reportUnsupportedFeature(QStringLiteral("Knockout Attribute"));
        const auto parent = std::static_pointer_cast<VVPDFContent>(content.shared_from_this());
        const VVPDFContentPtr child = contentWithPage(content.page(), XObject, parent, false);
        if (transparency) {
            // The group's own blending, opacity and mask apply to it as a whole.
            const VVPDFGraphicsStatePtr &state = child->graphicsState();
            // The child starts from neutral values, or the surrounding state would apply to each
            // layer and to the group again. With a fill opacity of 0.5, the drawing inside starts
            // at 1 and the root group alone carries the 0.5. Blend mode 0 is the normal one.
            state->setBlendMode(0);
            state->stroke()->setOpacity(1);
            state->fill()->setOpacity(1);
            state->setMask(nullptr);
        } else {
            // A plain form is no unit of its own, so the current shadow is handed on to the layers
            // drawn inside it.
            child->setShadow(content.shadow());
        }
        child->scan();
        // The level is given back as soon as the scan ends, so whatever the handler does no longer
        // counts as nested in this form.
        leaveNestedScan();
        const VVPDFGroupLayerPtr root = child->rootGroupLayer();
        // A form is not clipped to its box.
        root->setClip(nullptr);
        root->setOpacity(content.graphicsState()->fill()->opacity());
        handler(content, root, !transparency);
    });
}

// Every path ends in beginGroupWithMask. For a form that happens once its queued scan is done; for
// an image it happens at once. Null, another subtype and an image that cannot be decoded all fall
// through to the last line, which passes a null mask.
void VVPDFContent::applyMaskXObject(const VVPDFStreamPtr &XObject)
{
    if (isFormXObject(XObject)) {
        // The flag about transparency groups is ignored: as a mask, the form is used as one group
        // either way.
        loadFormXObject(XObject, [](VVPDFContent &content, const VVPDFGroupLayerPtr &root, bool) { content.beginGroupWithMask(root); });
        return;
    }
    if (isImageXObject(XObject)) {
        VVPDFImageLayerPtr layer = layerWithImage(imageFromImageXObject(XObject));
        if (layer) {
            if (isJPEGDataAssociatedWithImageDictionary(XObject->dictionary())) layer->setJPEGData(XObject->data());
            auto group = VVPDFGroupLayer::layer();
            group->setSublayers({layer});
            beginGroupWithMask(group);
            return;
        }
    }
    beginGroupWithMask(nullptr);
}

// MARK: Images

ns::ImagePtr VVPDFContent::imageFromImageXObject(const VVPDFStreamPtr &XObject)
{
    VV_PARAMETER_ASSERT(isImageXObject(XObject), "[self isImageXObject: XObject]");
    return imageFromData(XObject->data(), XObject->dictionary());
}

ns::ImagePtr VVPDFContent::imageFromData(const std::optional<QByteArray> &data, const ns::DictionaryPtr &dictionary)
{
    const cg::ImagePtr picture = newCGImageFromData(data, dictionary, false);
    if (!picture) return nullptr;
    // The size is the pixel count, one unit per pixel, and layerWithImage divides by this same
    // size.
    return ns::Image::imageWithCGImage(picture, cg::Size(double(picture->width()), double(picture->height())));
}

bool VVPDFContent::isJPEGFilter(const KesObjectPtr &filter)
{
    const auto isJPEGName = [](const std::optional<QString> &name) {
        return name == QStringLiteral("DCTDecode") || name == QStringLiteral("JPXDecode");
    };
    if (isJPEGName(xobjectName(filter))) return true;
    const auto array = kes_cast<ns::Array>(filter);
    // An array counts only when the JPEG filter is its single entry; a chain such as Flate
    // followed by DCT does not.
    return array && array->count() == 1 && isJPEGName(xobjectName(array->firstObject()));
}

bool VVPDFContent::isJPEGDataAssociatedWithImageDictionary(const ns::DictionaryPtr &dictionary)
{
    if (!dictionary) return false;
    // A picture with a mask of either kind is more than its JPEG data, so those bytes cannot stand
    // for it alone. The same goes for a stencil, whose colour comes from the fill paint.
    if (dictionary->objectForKey(QStringLiteral("SMask")) || dictionary->objectForKey(QStringLiteral("Mask"))) return false;
    return isJPEGFilter(dictionary->objectForKey(QStringLiteral("Filter"))) && !xobjectBoolForKey(dictionary, QStringLiteral("ImageMask"));
}

// Decodes a picture, or with the mask flag set the alpha of another picture. It calls itself for a
// soft mask or mask stream, but the flag keeps the inner call from looking for a mask of its own,
// so the recursion is one level deep.
cg::ImagePtr VVPDFContent::newCGImageFromData(const std::optional<QByteArray> &data, const ns::DictionaryPtr &dictionary, bool mask)
{
    if (!dictionary) return nullptr;
    const KesObjectPtr filter = dictionary->objectForKey(QStringLiteral("Filter"));
    // This has to come before isJPEGFilter, which accepts JPXDecode too: JPEG 2000 data is
    // reported here and never gets to the JPEG reader.
    if (const std::optional<QString> feature = xobjectUnsupportedEncoding(filter)) {
        if (m_page) m_page->reportUnsupportedFeature(*feature);
        return nullptr;
    }
    if (!data) return nullptr;
    const ns::NumberPtr width = xobjectNumberForKey(dictionary, QStringLiteral("Width"));
    const ns::NumberPtr height = xobjectNumberForKey(dictionary, QStringLiteral("Height"));
    const bool imageMask = xobjectBoolForKey(dictionary, QStringLiteral("ImageMask"));
    cg::ImageSampleFormat format;
    // A missing width or height is passed on as 0, and the image functions below have to deal with
    // it.
    format.width = width ? width->integerValue() : 0;
    format.height = height ? height->integerValue() : 0;
    format.interpolate = xobjectBoolForKey(dictionary, QStringLiteral("Interpolate"));
    format.decode = xobjectNumbers(dictionary->objectForKey(QStringLiteral("Decode")));

    const auto SMask = kes_cast<VVPDFStream>(dictionary->objectForKey(QStringLiteral("SMask")));
    const KesObjectPtr maskEntry = dictionary->objectForKey(QStringLiteral("Mask"));
    const auto maskStream = kes_cast<VVPDFStream>(maskEntry);
    // Mask can be a stream or an array of colour key ranges. The ranges are read only when neither
    // an SMask nor a mask stream is there, so [250 255] becomes the pair 250, 255, and a stream
    // leaves the list empty.
    const std::vector<double> maskingColors = SMask || maskStream ? std::vector<double>() : xobjectNumbers(maskEntry);

    cg::ImageSamplesError error = cg::ImageSamplesError::None;
    cg::ImagePtr image;
    if (isJPEGFilter(filter)) {
        image = cg::ImageCreateWithJPEGData(*data, format.decode, format.interpolate, &error);
    } else if (imageMask || mask) {
        const ns::NumberPtr bits = xobjectNumberForKey(dictionary, QStringLiteral("BitsPerComponent"));
        // A stencil has one bit per sample whatever its dictionary says, while a soft mask uses
        // its own BitsPerComponent.
        format.bitsPerComponent = imageMask ? 1 : int(bits ? bits->integerValue() : 0);
        // A stencil's zero samples paint: read through the reversed decode
        // array, its samples are the alpha. A soft mask's samples are the
        // alpha as they decode.
        if (imageMask) {
            // Without a Decode entry {0, 1} is assumed and turned into {1, 0}: a sample of 0 then
            // reads as alpha 1 and paints, and a 1 reads as 0 and leaves the page alone.
            if (format.decode.size() < 2) format.decode = {0, 1};
            format.decode = {format.decode[1], format.decode[0]};
        }
        image = cg::ImageMaskCreateWithSamples(*data, format, &error);
        // A stencil used as another picture's mask comes here with the mask flag set and stays
        // plain alpha; only one drawn for itself is coloured.
        if (image && imageMask && !mask) {
            // A stencil paints the current fill colour through its samples.
            double rgba[4];
            xobjectStencilColor(m_graphicsState ? m_graphicsState->fill() : nullptr, rgba);
            image = cg::ImageCreateStencil(*image, rgba);
        }
    } else {
        const ns::NumberPtr bits = xobjectNumberForKey(dictionary, QStringLiteral("BitsPerComponent"));
        format.bitsPerComponent = int(bits ? bits->integerValue() : 0);
        const cg::ColorSpaceRef space = colorSpaceFromObject(dictionary->objectForKey(QStringLiteral("ColorSpace")));
        image = cg::ImageCreateWithSamples(*data, format, space, maskingColors, &error);
    }
    // Checked before the null test below, so that an oversized picture is reported even though it
    // yields no image.
    if (error == cg::ImageSamplesError::TooLarge && m_page) m_page->reportLimitedSupport(QStringLiteral("Large Images"));
    if (!image) return nullptr;

    if (!mask && !imageMask) {
        // The soft mask wins when both entries are present. If the chosen one cannot be decoded,
        // the picture is kept and shown unmasked.
        const VVPDFStreamPtr maskSource = SMask ? SMask : maskStream;
        if (maskSource)
            if (const cg::ImagePtr alpha = newCGImageFromData(maskSource->data(), maskSource->dictionary(), true))
                image = newCGImageFrom(image, alpha);
    }
    return image;
}

cg::ImagePtr VVPDFContent::newCGImageFrom(const cg::ImagePtr &image, const cg::ImagePtr &mask)
{
    if (!image || !mask) return image;
    cg::ImagePtr masked = cg::ImageCreateWithMask(*image, *mask);
    // A failed combination falls back to the unmasked picture, so a bad mask does not lose the
    // image.
    return masked ? masked : image;
}

VVPDFImageLayerPtr VVPDFContent::layerWithImage(const ns::ImagePtr &image) const
{
    // A missing or empty picture makes no layer: its unit-square scaling
    // would divide by a zero size.
    if (!image || image->size().width <= 0 || image->size().height <= 0) return nullptr;
    auto layer = VVPDFImageLayer::layer();
    layer->setImage(image);
    layer->setShadow(m_shadow);
    layer->setOpacity(m_graphicsState->fill()->opacity());
    // The current transform maps the unit square to where the picture goes. For 200 by 100 pixels
    // the scales are 1/200 and 1/100, so the corner at 200, 100 lands on 1, 1 before that
    // transform applies.
    layer->setTransform(m_graphicsState->transform().scaledBy(1 / image->size().width, 1 / image->size().height));
    return layer;
}

// MARK: External graphics states

ns::DictionaryPtr VVPDFContent::externalGraphicsStateForName(const QString &name) const
{
    const auto states = m_resources ? kes_cast<ns::Dictionary>(m_resources->objectForKey(QStringLiteral("ExtGState"))) : nullptr;
    return states ? kes_cast<ns::Dictionary>(states->objectForKey(name)) : nullptr;
}

// Applies just the entries that are present and leaves the other parameters as they were. The
// return value is a readable trace of what was set, joined with commas, and is empty for a missing
// dictionary.
QString VVPDFContent::loadExternalGraphicsState(const ns::DictionaryPtr &dictionary)
{
    if (!dictionary) return QString();
    QStringList trace;
    VVPDFGraphicsState &state = *m_graphicsState;
    // An entry of the wrong type gives null like a missing one, so the blocks below skip both.
    const auto number = [&](const char *key) { return xobjectNumberForKey(dictionary, QString::fromLatin1(key)); };
    if (const auto value = number("LW")) {
        state.setLineWidth(value->doubleValue());
        trace << QStringLiteral("Line Width: ") + xobjectNumberText(value->doubleValue());
    }
    if (const auto value = number("LC")) {
        state.setLineCap(validLineCap(value->doubleValue()));
        // The trace reads the cap back from the state, so it shows the value in use after
        // validation, not the one in the dictionary.
        trace << QStringLiteral("Line Cap: ") + VVPDFGraphicsState::descriptionForLineCap(state.lineCap());
    }
    if (const auto value = number("LJ")) {
        state.setLineJoin(validLineJoin(value->doubleValue()));
        trace << QStringLiteral("Line Join: ") + VVPDFGraphicsState::descriptionForLineJoin(state.lineJoin());
    }
    if (const auto value = number("ML")) {
        state.setMiterLimit(value->doubleValue());
        trace << QStringLiteral("Miter Limit: ") + xobjectNumberText(value->doubleValue());
    }
    if (const auto dash = kes_cast<ns::Array>(dictionary->objectForKey(QStringLiteral("D")))) {
        // The entry holds a dash array followed by a phase: [[3 2] 1] sets lengths 3 and 2 with
        // phase 1 and is traced as "[3, 2] from 1". A missing phase is 0, and an empty outer array
        // gives an empty pattern.
        const std::vector<double> pattern = xobjectNumbers(dash->count() > 0 ? dash->objectAtIndex(0) : nullptr);
        const auto phase = dash->count() > 1 ? kes_cast<ns::Number>(dash->objectAtIndex(1)) : nullptr;
        state.setDashPattern(pattern);
        state.setDashPhase(phase ? phase->doubleValue() : 0);
        QStringList values;
        for (double v : pattern) values << xobjectNumberText(v);
        trace << QStringLiteral("[") + values.join(QStringLiteral(", ")) + QStringLiteral("] from ") + xobjectNumberText(state.dashPhase());
    }
    if (const auto value = number("FL")) {
        state.setFlatness(value->doubleValue());
        trace << QStringLiteral("Flatness: ") + xobjectNumberText(value->doubleValue());
    }
    if (const auto value = number("SM")) {
        state.setSmoothness(value->doubleValue());
        trace << QStringLiteral("Smoothness: ") + xobjectNumberText(value->doubleValue());
    }
    const KesObjectPtr blend = dictionary->objectForKey(QStringLiteral("BM"));
    if (const std::optional<QString> name = xobjectName(blend)) {
        state.setBlendMode(VVPDFGraphicsState::blendModeForName(*name));
        trace << QStringLiteral("Blend Mode: ") + *name;
    } else if (const auto names = kes_cast<ns::Array>(blend)) {
        // The first mode this reader knows, "Normal" included; none: normal.
        std::optional<QString> chosen;
        for (const KesObjectPtr &element : *names) {
            const std::optional<QString> each = xobjectName(element);
            // Mode 0 stands for Normal and for names that are not known, so Normal has to be
            // compared by name. With an unknown name followed by Multiply the loop picks Multiply;
            // with Normal first it stops there.
            if (each && (VVPDFGraphicsState::blendModeForName(*each) != 0 || *each == QLatin1String("Normal"))) {
                chosen = each;
                break;
            }
        }
        state.setBlendMode(chosen ? VVPDFGraphicsState::blendModeForName(*chosen) : 0);
        if (chosen) trace << QStringLiteral("Blend Mode: ") + *chosen;
    }
    // The keys differ only in case: CA is the opacity of strokes, ca that of fills.
    if (const auto value = number("CA")) {
        state.stroke()->setOpacity(value->doubleValue());
        trace << QStringLiteral("Stroke Alpha: ") + xobjectNumberText(value->doubleValue());
    }
    if (const auto value = number("ca")) {
        state.fill()->setOpacity(value->doubleValue());
        trace << QStringLiteral("Fill Alpha: ") + xobjectNumberText(value->doubleValue());
    }
    if (const auto font = kes_cast<ns::Array>(dictionary->objectForKey(QStringLiteral("Font")))) {
        const auto fontDictionary = kes_cast<ns::Dictionary>(font->firstObject());
        // The size is taken from the end of the array and the font from its start; a size that is
        // not a number is passed on as 0.
        const auto size = kes_cast<ns::Number>(font->lastObject());
        trace << QStringLiteral("Font: ") + useFontDictionary(fontDictionary, size ? size->doubleValue() : 0);
    }
    const KesObjectPtr softMask = dictionary->objectForKey(QStringLiteral("SMask"));
    // The name None ends the use of a mask, which here means a null XObject. When SMask is absent
    // neither branch runs, and the current mask is kept.
    if (xobjectName(softMask) == QStringLiteral("None")) {
        applyMaskXObject(nullptr);
    } else if (const auto mask = kes_cast<ns::Dictionary>(softMask)) {
        if (xobjectNameForKey(mask, QStringLiteral("S")) == QStringLiteral("Alpha")) {
            if (xobjectNameForKey(mask, QStringLiteral("TR")) != QStringLiteral("Identity") && m_page)
                m_page->reportLimitedSupport(QStringLiteral("Soft Masks"));
            // Only alpha masks are applied; other kinds are reported and leave the current mask in
            // place. A G entry that is not a stream becomes null and so sets no mask, just as None
            // does.
            applyMaskXObject(kes_cast<VVPDFStream>(mask->objectForKey(QStringLiteral("G"))));
            trace << QStringLiteral("Soft Mask");
        } else if (m_page) {
            m_page->reportLimitedSupport(QStringLiteral("Soft Masks"));
        }
    }
    return trace.join(QStringLiteral(", "));
}
