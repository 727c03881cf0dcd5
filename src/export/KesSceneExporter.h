#pragma once
// An exporter turns one scene into named files: a list of resources, each a
// file name without any directory and the file's bytes. Exporters are small
// immutable values carrying the export settings (scale or target size, frame
// rate, motion blur, watermark author); every change answers a new exporter.
// The base class holds the settings, the file naming, the scale and frame
// arithmetic and the progress messages; each kind (PNG, PDF, SVG, the
// animated kinds) is a subclass answering its number, its extension and its
// resources.
//
// File names come from scene names, which are outside input: the name is
// made into one file name component ("/" and NUL become "-"), so that a
// resource can never name a place outside the folder it is written into.

#include "editor/KesSceneExport.h"
#include "foundation/KesCoding.h"
#include "foundation/KesGeometry2D.h"
#include "platform/core/KesObject.h"
#include "platform/core/KesError.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class KesScene;
class KesSceneEvaluationContext;
class KesSceneExporter;
using KesSceneExporterPtr = std::shared_ptr<const KesSceneExporter>;

inline const QString KesSceneExporterErrorDomain = QStringLiteral("KesSceneExporterErrorDomain");
enum KesSceneExporterError : long {
    KesSceneExporterErrorNoPicture = 1,
    KesSceneExporterErrorNotEncoded = 2,
    KesSceneExporterErrorNoMovie = 3, // the movie could not be written or read back
};

// How an exporter's size is read.
enum KesSceneExporterSizeType : std::int64_t {
    KesSceneExporterSizeType_Scale = 0,  // the scale factor
    KesSceneExporterSizeType_Width = 1,  // the output width in pixels
    KesSceneExporterSizeType_Height = 2, // the output height in pixels
};

// One file of a scene: its name (a single component) and its bytes, or the
// file that holds them where they are too many to keep in memory (movies).
struct KesSceneExporterResource {
    QString name;
    QByteArray data;
    KesExportResourcePtr file;
};
using KesSceneExporterResources = std::vector<KesSceneExporterResource>;

class KesSceneExporter : public KesObject, public KesCodable {
public:
    // The empty suffix, size 1 as a scale, 60 frames a second, no motion
    // blur, no watermark.
    KesSceneExporter() = default;
    KesSceneExporter(QString suffix, double size, KesSceneExporterSizeType sizeType);
    virtual ~KesSceneExporter() = default;

    // An exporter of the class with the empty suffix at the scale.
    template <class Kind>
    static std::shared_ptr<const Kind> defaultExporterWithScale(double scale)
    {
        return exporterWithSuffix<Kind>(defaultSuffix(), scale, KesSceneExporterSizeType_Scale);
    }
    template <class Kind>
    static std::shared_ptr<const Kind> exporterWithSuffix(const QString &suffix, double size, KesSceneExporterSizeType sizeType)
    {
        return std::make_shared<const Kind>(suffix, size, sizeType);
    }

    bool hasMotionBlur() const { return m_hasMotionBlur; }
    const QString &suffix() const { return m_suffix; }
    double size() const { return m_size; }
    KesSceneExporterSizeType sizeType() const { return m_sizeType; }
    std::int64_t frameRate() const { return m_frameRate; }
    // nullopt: no watermark; a text (possibly empty): movies name this author.
    const std::optional<QString> &watermarkAuthor() const { return m_watermarkAuthor; }

    // The kind's number (0 for the base), its file extension ("" for the
    // base) and its class name.
    virtual std::int64_t kind() const { return 0; }
    virtual QString extension() const { return QString(); }
    QString className() const override { return QStringLiteral("KesSceneExporter"); }

    // A new exporter of the receiver's class with all six settings.
    KesSceneExporterPtr clone() const;
    KesSceneExporterPtr exporterByChangingSuffix(const QString &suffix) const;
    KesSceneExporterPtr exporterByChangingSize(double size) const;
    KesSceneExporterPtr exporterByChangingSizeType(KesSceneExporterSizeType sizeType) const;
    KesSceneExporterPtr exporterByChangingFrameRate(std::int64_t frameRate) const;
    KesSceneExporterPtr exporterByChangingMotionBlur(bool hasMotionBlur) const;
    KesSceneExporterPtr exporterByChangingWatermarkAuthor(const std::optional<QString> &author) const;

    // File names. The transition's internal scene name reads as its visible
    // name; "/" and NUL become "-", so the result is one path component.
    static QString sceneNameSuitableForFilename(const QString &sceneName);
    // Scene name, suffix, ".", extension.
    virtual QString singleFilenameForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const;
    virtual QStringList allFilenamesForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const;

    // The scene's files, telling the delegate (when given) of the one frame.
    // Empty, with the error, when the file cannot be made.
    virtual KesSceneExporterResources allResourcesForScene(const KesScene &scene, const KesSceneEvaluationContext &context,
                                                           KesSceneExporterDelegate *delegate, KesError *error = nullptr) const;
    // The bytes of the one file; abstract here. Empty, with an error naming
    // the file, when they cannot be made.
    virtual QByteArray singleResourceForScene(const KesScene &scene, const KesSceneEvaluationContext &context,
                                              KesError *error = nullptr) const;

    // The pixel scale for the scene: the size itself, or the width or height
    // asked for over the scene's.
    double resolvedScaleForScene(const KesScene &scene) const;
    // The scene's size at that scale, each side rounded up and at least 1.
    KesSize2D resolvedSize2DForScene(const KesScene &scene) const;
    double animationFrameDuration() const { return 1.0 / double(m_frameRate); }
    // Frames at 0, d, 2d … up to the first at or after the animations' end;
    // one frame for an animation shorter than a frame.
    std::uint64_t numberOfAnimationFramesForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const;
    static std::uint64_t numberOfAnimationFramesForEndTime(double end, double frameDuration);

    // The empty text, not nil: coded, it differs from the missing default.
    static QString defaultSuffix() { return QStringLiteral(""); }
    // "@2x" or "@3x" for those exact scales, otherwise "".
    QString suffixForScale() const;
    // By suffix, then extension, numbers inside compared by value.
    static std::vector<KesSceneExporterPtr> sortedExportersForSet(const std::vector<KesSceneExporterPtr> &exporters);
    // "<Class: 0x… 'suffix.extension'>"
    QString description() const override;

    // Coding, through KesDefaultCoding with the class's own defaults (a value
    // equal to its default is not written, a missing key reads it):
    // "suffix" (an object, no default), "size" 1, "sizeType" 0, "frameRate"
    // 60, "hasMotionBlur" NO. The kind is the class; the watermark author is
    // not coded. Stored values the settings cannot hold (an unknown size
    // type, a size or frame rate that is not positive) are decoding errors.
    void encodeWithCoder(KesCoder &coder) const override;
    bool hasKesCosmosID() const override { return true; }
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    // The picture encoded in the type identifier ("public.png"); empty bytes
    // with an error when it cannot be encoded.
    static QByteArray encodeCGImage(const cg::Image &image, const QString &type, KesError *error = nullptr);

protected:
    // A copy of the receiver of its own class, settings kept.
    virtual std::shared_ptr<KesSceneExporter> copy() const;
    void copySettingsFrom(const KesSceneExporter &other);
    // Reads the settings into a new exporter; false after decoder.fail.
    bool decodeSettings(KesDecoder &decoder);

private:
    bool m_hasMotionBlur = false;
    QString m_suffix;
    double m_size = 1;
    KesSceneExporterSizeType m_sizeType = KesSceneExporterSizeType_Scale;
    std::int64_t m_frameRate = 60;
    std::optional<QString> m_watermarkAuthor;
};

// The kinds' copies: each kind names its own class through this helper.
template <class Kind, class Base = KesSceneExporter>
class KesSceneExporterKind : public Base {
public:
    using Base::Base;
    static KesObjectPtr initWithCoder(KesDecoder &decoder)
    {
        auto exporter = std::make_shared<Kind>();
        return exporter->decodeSettings(decoder) ? exporter : nullptr;
    }

protected:
    std::shared_ptr<KesSceneExporter> copy() const override
    {
        auto made = std::make_shared<Kind>();
        made->copySettingsFrom(*this);
        return made;
    }
};

// Registers the exporter classes for decoding (idempotent).
void KesRegisterSceneExporterClasses();
