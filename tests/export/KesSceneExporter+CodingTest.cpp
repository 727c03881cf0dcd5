#include "export/KesSceneExporter.h"
#include "export/KesSceneExporter_PDF.h"
#include "export/KesSceneExporter_PNG.h"

#include "KesTestModelCoding.h"
#include "KesTestSupport.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace {

// The keys of the exporter's own text, the class tag and identity left out.
QStringList codedKeys(const KesObjectPtr &exporter)
{
    KesRegisterSceneExporterClasses();
    KesCosmos cosmos;
    const auto encoded = KesTestEncodeThroughCosmos(cosmos, exporter);
    if (encoded.empty()) return {"(nothing written)"};
    QStringList keys;
    for (const QString &key : QJsonDocument::fromJson(encoded.front().json).object().keys())
        if (!key.startsWith(QLatin1Char('#'))) keys << key;
    return keys;
}

} // namespace

// What is written: only what differs from the class's defaults; the kind is
// the class; the watermark author is never written.
TEST(SceneExporterCoding, OnlySettingsOffTheirDefaultsAreWritten)
{
    struct Case {
        const char *name;
        KesSceneExporterPtr exporter;
        QStringList keys;
    };
    const auto png = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PNG>(1);
    for (const Case &c : {Case{"the default exporter at scale 1", png, {"suffix"}},
                          // No default to match: written as every object without one is.
                          Case{"a nil suffix", png->exporterByChangingSuffix(QString()), {"suffix"}},
                          Case{"everything changed", png->exporterByChangingSize(3)->exporterByChangingSizeType(KesSceneExporterSizeType_Width)
                                                          ->exporterByChangingFrameRate(30)->exporterByChangingMotionBlur(true)
                                                          ->exporterByChangingWatermarkAuthor(QStringLiteral("Ada")),
                               {"frameRate", "hasMotionBlur", "size", "sizeType", "suffix"}}}) {
        SCOPED_TRACE(c.name);
        QStringList keys = codedKeys(c.exporter);
        keys.sort();
        EXPECT_EQ(keys, c.keys);
    }
}

// Read back: the same class and settings, no watermark author; a stored
// object without keys reads the defaults.
TEST(SceneExporterCoding, ReadBackAsWrittenWithoutTheAuthor)
{
    KesRegisterSceneExporterClasses();
    const auto written = KesSceneExporter::exporterWithSuffix<KesSceneExporter_PDF>(QStringLiteral("@2x"), 1200, KesSceneExporterSizeType_Height)
                             ->exporterByChangingFrameRate(24)
                             ->exporterByChangingMotionBlur(true)
                             ->exporterByChangingWatermarkAuthor(QStringLiteral("Ada"));
    const auto back = std::dynamic_pointer_cast<const KesSceneExporter>(KesTestExpectStableRoundTrip(written));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->className(), QStringLiteral("KesSceneExporter_PDF"));
    EXPECT_EQ(back->kind(), 4);
    EXPECT_EQ(back->suffix(), QStringLiteral("@2x"));
    EXPECT_EQ(back->size(), 1200);
    EXPECT_EQ(back->sizeType(), KesSceneExporterSizeType_Height);
    EXPECT_EQ(back->frameRate(), 24);
    EXPECT_TRUE(back->hasMotionBlur());
    EXPECT_FALSE(back->watermarkAuthor().has_value());

    // Every key taken out of the text: the defaults, and a nil suffix.
    KesError error;
    const auto empty = std::dynamic_pointer_cast<const KesSceneExporter>(KesTestDecodeEdited(
        written,
        [](QByteArray json) {
            QJsonObject object = QJsonDocument::fromJson(json).object();
            for (const char *key : {"suffix", "size", "sizeType", "frameRate", "hasMotionBlur"}) object.remove(QString::fromUtf8(key));
            return QJsonDocument(object).toJson(QJsonDocument::Compact);
        },
        &error));
    ASSERT_TRUE(empty) << error.message.toStdString();
    EXPECT_TRUE(empty->suffix().isNull());
    EXPECT_EQ(empty->size(), 1);
    EXPECT_EQ(empty->sizeType(), KesSceneExporterSizeType_Scale);
    EXPECT_EQ(empty->frameRate(), 60);
    EXPECT_FALSE(empty->hasMotionBlur());
}

// Stored settings the exporter cannot work with are refused with a clear
// error instead of stopping the program later (an unknown size type is a
// programming error where the scale is worked out; a frame rate of 0
// divides by zero).
TEST(SceneExporterCoding, SettingsItCannotUseAreRefused)
{
    KesRegisterSceneExporterClasses();
    const auto written = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PNG>(2);
    struct Case {
        const char *key;
        QJsonValue value;
        const char *message;
    };
    for (const Case &c : {Case{"sizeType", 7, "\"sizeType\" is 7"}, Case{"frameRate", 0, "\"frameRate\" is 0"}, Case{"size", -1, "\"size\" is -1"},
                          Case{"suffix", 3, "\"suffix\""}}) {
        SCOPED_TRACE(c.key);
        KesError error;
        const KesObjectPtr back = KesTestDecodeEdited(
            written,
            [&](QByteArray json) {
                QJsonObject object = QJsonDocument::fromJson(json).object();
                object.insert(QString::fromUtf8(c.key), c.value);
                return QJsonDocument(object).toJson(QJsonDocument::Compact);
            },
            &error);
        EXPECT_FALSE(back);
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << error.message.toStdString();
    }
}
