// The exporters as coded model objects: their settings through
// KesDefaultCoding with the class's own defaults, and the classes
// registered for decoding.
#include "export/KesSceneExporter.h"

#include "export/KesSceneExporter_PDF.h"
#include "export/KesSceneExporter_PNG.h"
#include "export/KesSceneExporter_SVG.h"
#include "export/KesSceneExporter_AnimatedGIF.h"
#include "export/KesSceneExporter_Movie.h"
#include "export/KesSceneExporter_SequencePNG.h"
#include "foundation/KesCodingRegistry.h"
#include "foundation/KesDefaultCoding.h"
#include "platform/core/NSScalars.h"

#include <cmath>
#include <map>

namespace {

// Encoding and decoding share these constants, so a setting is read under the key it was written
// with. Changing a key cuts the link to settings already stored.
const QString kSuffixKey = QStringLiteral("suffix"), kSizeKey = QStringLiteral("size"), kSizeTypeKey = QStringLiteral("sizeType"),
              kFrameRateKey = QStringLiteral("frameRate"), kMotionBlurKey = QStringLiteral("hasMotionBlur");

// Adapts defaultValueForKey to the form KesDefaultCoding takes. The provider is built at the first
// call and lives on, so the reference stays valid.
const KesDefaultProvider &kesExporterDefaults()
{
    static const KesDefaultProvider provider = [](const QString &key, long version) { return KesSceneExporter::defaultValueForKey(key, version); };
    return provider;
}

} // namespace

// The version is ignored: every stored version gets the same defaults. A key outside the table
// gives nullptr.
KesObjectPtr KesSceneExporter::defaultValueForKey(const QString &key, long)
{
    // Built once; "suffix" has no default (nil).
    static const std::map<QString, KesObjectPtr> defaults = {
        {kSizeKey, ns::Number::numberWithDouble(1)},
        {kSizeTypeKey, ns::Number::numberWithInteger(KesSceneExporterSizeType_Scale)},
        {kFrameRateKey, ns::Number::numberWithInteger(60)},
        {kMotionBlurKey, ns::Number::numberWithBool(false)},
    };
    const auto found = defaults.find(key);
    return found == defaults.end() ? nullptr : found->second;
}

// The watermark author is not written; decodeSettings clears it, so it does not survive a round
// trip.
void KesSceneExporter::encodeWithCoder(KesCoder &coder) const
{
    const KesDefaultProvider &defaults = kesExporterDefaults();
    // The test is for a null string, not an empty one: an empty suffix that was set is still
    // encoded as a string.
    KesDefaultCoding::encodeObject(m_suffix.isNull() ? nullptr : ns::String::string(m_suffix), kSuffixKey, coder, defaults);
    KesDefaultCoding::encodeDouble(m_size, kSizeKey, coder, defaults);
    KesDefaultCoding::encodeInteger(m_sizeType, kSizeTypeKey, coder, defaults);
    KesDefaultCoding::encodeInteger(m_frameRate, kFrameRateKey, coder, defaults);
    KesDefaultCoding::encodeBool(m_hasMotionBlur, kMotionBlurKey, coder, defaults);
}

// Fills the members as it reads and checks them afterwards. When it returns false the exporter may
// already hold some of the refused values, so the caller must discard it, as initWithCoder does.
bool KesSceneExporter::decodeSettings(KesDecoder &decoder)
{
    const KesDefaultProvider &defaults = kesExporterDefaults();
    const KesObjectPtr suffix = KesDefaultCoding::decodeObject(kSuffixKey, decoder, defaults);
    // Checked before the suffix is looked at, because a null suffix is also the valid answer for
    // an exporter without one.
    if (decoder.failed()) return false;
    if (suffix) {
        const auto *text = dynamic_cast<const ns::String *>(suffix.get());
        if (!text) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("An exporter's \"suffix\" is a %1, not a string.").arg(suffix->className()));
            return false;
        }
        m_suffix = text->text();
    } else {
        m_suffix = QString();
    }
    m_size = KesDefaultCoding::decodeDouble(kSizeKey, decoder, defaults);
    // Kept as a plain integer until its range is checked, so that no value outside the enumeration
    // reaches m_sizeType, whose switch in resolvedScaleForScene has just three cases.
    const std::int64_t sizeType = KesDefaultCoding::decodeInteger(kSizeTypeKey, decoder, defaults);
    m_frameRate = KesDefaultCoding::decodeInteger(kFrameRateKey, decoder, defaults);
    m_hasMotionBlur = KesDefaultCoding::decodeBool(kMotionBlurKey, decoder, defaults);
    m_watermarkAuthor.reset();
    // One check covers the four reads above; the range checks below then judge values that were
    // really decoded.
    if (decoder.failed()) return false;
    // Stored settings are outside input: what the arithmetic cannot use is refused here.
    if (sizeType < KesSceneExporterSizeType_Scale || sizeType > KesSceneExporterSizeType_Height) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An exporter's \"sizeType\" is %1, not 0, 1 or 2.").arg(sizeType));
        return false;
    }
    // Refuses zero, negative numbers, infinities and NaN; a fraction such as 0.5 passes. Every
    // resolved scale is this number or a quotient of it.
    if (!std::isfinite(m_size) || !(m_size > 0)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An exporter's \"size\" is %1, not a positive number.").arg(m_size));
        return false;
    }
    // A rate of zero or less has no usable frame duration, which the frame count divides by.
    if (m_frameRate <= 0) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An exporter's \"frameRate\" is %1, not a positive number.").arg(m_frameRate));
        return false;
    }
    m_sizeType = KesSceneExporterSizeType(sizeType);
    return true;
}

// Gives nullptr when the settings are refused; the reason stays with the decoder.
KesObjectPtr KesSceneExporter::initWithCoder(KesDecoder &decoder)
{
    auto exporter = std::make_shared<KesSceneExporter>();
    return exporter->decodeSettings(decoder) ? exporter : nullptr;
}

void KesRegisterSceneExporterClasses()
{
    // The static's initializer does the registering, so it runs once however often the function is
    // called, also from several threads. A new exporter class needs its own line here to be
    // decoded by name.
    static const bool registered = [] {
        KesRegisterCodableClass<KesSceneExporter>(QStringLiteral("KesSceneExporter"));
        KesRegisterCodableClass<KesSceneExporter_PNG>(QStringLiteral("KesSceneExporter_PNG"));
        KesRegisterCodableClass<KesSceneExporter_PDF>(QStringLiteral("KesSceneExporter_PDF"));
        KesRegisterCodableClass<KesSceneExporter_SVG>(QStringLiteral("KesSceneExporter_SVG"));
        KesRegisterCodableClass<KesSceneExporter_SequencePNG>(QStringLiteral("KesSceneExporter_SequencePNG"));
        KesRegisterCodableClass<KesSceneExporter_AnimatedGIF>(QStringLiteral("KesSceneExporter_AnimatedGIF"));
        KesRegisterCodableClass<KesSceneExporter_MovieMP4>(QStringLiteral("KesSceneExporter_MovieMP4"));
        KesRegisterCodableClass<KesSceneExporter_MovieProRes>(QStringLiteral("KesSceneExporter_MovieProRes"));
        return true;
    }();
    (void)registered;
}
