#pragma once
// One stored picture or movie: the file's bytes exactly as read or encoded,
// their type identifier, the scale (pixels per point), the pixel size, the
// decoded picture (a movie's frame at time 0) and a movie's duration. Bytes,
// type, scale and pixel size are stored; the picture and duration are
// rebuilt from the bytes when a document is read. Resources are stored once,
// under an identifier of their own, and content-equal resources are shared.
//
// Bytes from files, pasteboards, drops and documents are outside input: what
// they cannot give (no bytes, no decodable picture, no first frame) answers
// nil with a KesError; only wrong arguments of the caller are asserted.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesEquatableForAnimation.h"
#include "foundation/KesGeometry2D.h"
#include "platform/core/KesError.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUrl>

class KesImageResource;
using KesImageResourcePtr = std::shared_ptr<const KesImageResource>;

inline const QString KesImageResourceErrorDomain = QStringLiteral("KesImageResourceErrorDomain");
inline constexpr double KesImageResourceScaleDetect = 0;
inline const QString KesUTI_Image = QStringLiteral("public.image");
inline const QString KesUTI_Movie = QStringLiteral("public.movie");
inline const QString KesUTI_MetalTexture = QStringLiteral("dyn.tirrametaltexture");
// Files larger than this are refused: a picture or movie for a layer, not an archive.
inline constexpr qint64 KesImageResourceMaximumFileSize = qint64(512) * 1024 * 1024;

// Where a "public.file-url" item comes from. A file URL is followed only
// when the user chose the file (an open panel, a drop from the file
// manager); one that arrives inside pasteboard data, an imported document or
// any other bytes is refused, so foreign data cannot make the application
// read an arbitrary local file.
enum class KesFileURLOrigin { Untrusted, ChosenByUser };

class KesImageResource : public KesObject, public KesCodable, public KesDuplicable, public KesEquatableForAnimation {
public:
    // The general factory: nil for bytes that are neither a picture nor a movie.
    static KesImageResourcePtr imageResourceWithUTI(const QString &uti, const QByteArray &data, double scale, KesError *error = nullptr,
                                                    KesFileURLOrigin fileURLOrigin = KesFileURLOrigin::Untrusted);
    static KesImageResourcePtr imageResourceWithUTI(const QString &uti, const QByteArray &data) { return imageResourceWithUTI(uti, data, 0); }
    static KesImageResourcePtr imageResourceWithData(const QByteArray &data, double scale, KesError *error = nullptr)
    {
        return imageResourceWithUTI(QString(), data, scale, error);
    }
    static KesImageResourcePtr imageResourceWithData(const QByteArray &data) { return imageResourceWithData(data, 0); }
    static KesImageResourcePtr imageResourceWithImageUTI(const QString &uti, const QByteArray &data, double scale, KesError *error = nullptr);
    static KesImageResourcePtr imageResourceWithMovieUTI(const QString &uti, const QByteArray &data, double scale, KesError *error = nullptr);
    // A file the user chose: regular files only, at most KesImageResourceMaximumFileSize bytes.
    static KesImageResourcePtr imageResourceWithURL(const QUrl &url, double scale = 0, KesError *error = nullptr);
    static KesImageResourcePtr imageResourceFromCGImage(const cg::ImagePtr &image, double scale, KesError *error = nullptr);
    static KesImageResourcePtr imageResourceForTemporaryStorageOfPrecachedMetalTextureWithData(const QByteArray &data);

    static double scaleFromFilename(const QString &name);
    static QString UTIForData(const QByteArray &data, KesError *error = nullptr);
    static QByteArray dataFromCGImage(const cg::Image &image, const QString &uti, KesError *error = nullptr);
    static cg::ImagePtr CGImageFromData(const QByteArray &data, KesError *error = nullptr);
    static const QSet<QString> &supportedImageUTIs();
    static const QSet<QString> &supportedVideoUTIs();
    static const QSet<QString> &supportedUTIs();

    KesImageResource(const QString &uti, const QByteArray &data, double scale, KesSize2D pixelSize, cg::ImagePtr image, double duration);

    const QString &UTI() const { return m_uti; }
    const QByteArray &data() const { return m_data; }
    double scale() const { return m_scale; }
    KesSize2D pixelSize() const { return m_pixelSize; }
    const cg::ImagePtr &CGImage() const { return m_image; }
    double duration() const { return m_duration; }
    KesSize2D pointSize() const { return KesSize2DMultiplyByScalar(m_pixelSize, 1 / m_scale); }
    bool isVideo() const;

    KesImageResourcePtr replacingScale(double scale) const;
    // By scale, within the tolerance.
    KesComparisonResult compare(const KesImageResource &other) const;

    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    KesObjectPtr duplicate() const override;
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesImageResourcePtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesImageResource"); }
    QString description() const override;

private:
    QString m_uti;
    QByteArray m_data;
    double m_scale;
    KesSize2D m_pixelSize;
    cg::ImagePtr m_image;
    double m_duration;
};
