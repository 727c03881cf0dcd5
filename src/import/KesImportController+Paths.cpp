// The paths of pictures, movies and text: each makes one layer, which goes
// into the first scene (when the import is into a scene) or into a new scene
// of its own size.

#include "import/KesImportController.h"

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesText.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QTextBoundaryFinder>
#include <limits>

namespace {

// A text no longer than this is its own layer name; a longer one is cut
// after a word ending up to kTextNameLongest.
constexpr qsizetype kTextNameLength = 20;
constexpr qsizetype kTextNameLongest = 29;

// The UTF-16 decoder passes a lone surrogate through; it is no text.
bool hasUnpairedSurrogate(const QString &string)
{
    for (qsizetype i = 0; i < string.size(); ++i) {
        const QChar c = string.at(i);
        if (c.isHighSurrogate() && i + 1 < string.size() && string.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

KesLayerPtr layerOfKind(KesLayerKind kind, const QString &name, KesSize2D size, std::initializer_list<std::pair<QString, KesObjectPtr>> more)
{
    auto attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(KesNumber::numberWithValue(0), QStringLiteral("left"));
    attributes->setObject(KesNumber::numberWithValue(0), QStringLiteral("top"));
    attributes->setObject(KesNumber::numberWithValue(size.width), QStringLiteral("width"));
    attributes->setObject(KesNumber::numberWithValue(size.height), QStringLiteral("height"));
    for (const auto &[key, value] : more) attributes->setObject(value, key);
    return KesLayer::layerForKind(kind, name, {}, attributes);
}

} // namespace

// ---- text

std::optional<QString> KesImportController::stringFromData(const QByteArray &data, KesStringEncoding encoding)
{
    if (data.isNull()) return std::nullopt;
    switch (encoding) {
    case KesStringEncoding_ASCII:
        for (const char byte : data)
            if (static_cast<unsigned char>(byte) > 0x7f) return std::nullopt;
        return QString::fromLatin1(data);
    case KesStringEncoding_UTF8:
    case KesStringEncoding_Unicode: {
        // UTF-16 follows its byte-order mark; without one it is little-endian,
        // as this desktop's programs write it.
        if (encoding == KesStringEncoding_Unicode && data.size() % 2 != 0) return std::nullopt;
        // Stateless, so a sequence cut off at the end is an error too.
        QStringDecoder decoder(encoding == KesStringEncoding_UTF8 ? QStringConverter::Utf8 : QStringConverter::Utf16, QStringConverter::Flag::Stateless);
        QString string = decoder.decode(data);
        if (decoder.hasError() || hasUnpairedSurrogate(string)) return std::nullopt;
        return string;
    }
    }
    return std::nullopt;
}

QString KesImportController::nameOfTextLayerFromString(const QString &string)
{
    if (string.size() <= kTextNameLength) return string;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, string);
    for (qsizetype end = words.toNextBoundary(); end != -1 && end <= kTextNameLongest; end = words.toNextBoundary())
        if (end > kTextNameLength && words.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem)) return string.left(end);
    // No word ends there: after the whole character at index 20.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, string);
    characters.setPosition(kTextNameLength);
    const qsizetype end = characters.toNextBoundary();
    return string.left(end == -1 ? string.size() : end);
}

void KesImportController::beginImportingString(const QString &string, const QString &name)
{
    // An empty text would be a layer without a name or content: nothing to import.
    if (string.isEmpty()) return finishedImportingContentObject();
    const QString proposed = name.isEmpty() ? nameOfTextLayerFromString(string) : name;
    ct::FontRef font = ct::Font::create(KesText::defaultFontName(), KesText::defaultFontSize());
    if (!font) font = ct::Font::createSystemFont(KesText::defaultFontSize());
    const cg::Size measured = ct::AttributedStringBoundingSize(ct::AttributedString(string, font), std::numeric_limits<double>::infinity());
    const KesSize2D size{measured.width, measured.height};
    const KesLayerPtr layer = layerOfKind(KesLayerKind_Text, m_prefersCreatingLayers ? availableLayerName(proposed) : proposed, size,
                                          {{QStringLiteral("string"), KesString::stringWithValue(string)}});
    if (m_prefersCreatingLayers)
        addLayer(layer, true);
    else
        addSceneAndSelect(KesScene::sceneWithName(availableSceneName(proposed), cg::Rect(0, 0, size.width, size.height), {layer}));
    finishedImportingContentObject();
}

// ---- pictures and movies

void KesImportController::beginImportingImageData(const QByteArray &data, const QString &UTI, const QString &givenName)
{
    const QString name = givenName.isEmpty() ? QStringLiteral("Image") : givenName;
    KesImageResourcePtr resource = KesImageResource::imageResourceWithUTI(UTI, data);
    // Bytes that are no picture are said so, as a movie's are; the re-encoding needs a picture.
    if (!resource || !resource->CGImage()) {
        addImportError(KesImportError::errorWithURL(QUrl(), KesFormat("Failed to import image “%@”", name)));
        return finishedImportingContentObject();
    }
    if (const KesImageResourcePtr reencoded = KesImageResource::imageResourceFromCGImage(resource->CGImage(), resource->scale()))
        if (reencoded->data().size() < data.size()) resource = reencoded;
    const KesPaintPtr paint = KesPaintImage::paintImageWithImage(KesImage::imageWithResource(resource), KesPaintFitMode_AspectFill, KesAttributeFillPrefix);
    continueImportingByCreatingLayerWithPaint(paint, resource->pointSize(), name);
}

void KesImportController::beginImportingVideoData(const QByteArray &data, const QString &UTI, const QString &givenName)
{
    const QString name = givenName.isEmpty() ? QStringLiteral("Video") : givenName;
    const KesImageResourcePtr resource = KesImageResource::imageResourceWithUTI(UTI, data);
    if (!resource) {
        addImportError(KesImportError::errorWithURL(QUrl(), KesFormat("Failed to import video “%@”", name)));
        return finishedImportingContentObject();
    }
    const KesPaintPtr paint = KesPaintVideoAutomatic::paintVideoWithVideo(
        KesImage::imageWithResource(resource), KesPaintFitMode_AspectFit,
        {.volume = KesNumber::numberWithValue(1), .speed = 1, .delay = 0, .trimStart = 0, .trimEnd = 0, .isLooping = false}, KesAttributeFillPrefix);
    continueImportingByCreatingLayerWithPaint(paint, resource->pointSize(), name);
}

void KesImportController::continueImportingByCreatingLayerWithPaint(const KesPaintPtr &paint, KesSize2D size, const QString &name)
{
    const KesFillPtr fill = KesFill::fillWithPaint(paint, true, KesAttributeFillPrefix);
    const KesLayerPtr layer = layerOfKind(KesLayerKind_Rectangle, m_prefersCreatingLayers ? availableLayerName(name) : name, size,
                                          {{QStringLiteral("cornerRadius"), KesNumber::numberWithValue(0)}})
                                  ->replacingFill(fill);
    if (m_prefersCreatingLayers)
        addLayer(layer, true);
    else
        // The scene takes the layer's own size, whatever scale the file's name gives.
        addSceneAndSelect(KesScene::sceneWithName(availableSceneName(name), cg::Rect(0, 0, size.width, size.height), {layer}));
    finishedImportingContentObject();
}
