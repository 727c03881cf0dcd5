#pragma once
// The import suites' fixture: the main run loop on a manual clock (each
// object of an import runs in a turn of it), the log captured, content
// objects made from bytes the tests make, and one run of a controller to its
// completion.

#include "KesLogCapture.h"
#include "KesTestSupport.h"

#include "import/KesImportController.h"
#include "model/KesContentObject.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <optional>

namespace kes_import_test {

// A PNG of the size in one colour; uncompressed when asked.
inline QByteArray png(int width, int height, QColor color = QColor(40, 120, 200), bool uncompressed = false)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", uncompressed ? 100 : -1);
    return bytes;
}

inline KesContentObjectPtr contentObject(const QString &UTI, const QByteArray &data, const QString &name = QString(), const QUrl &URL = QUrl())
{
    return std::make_shared<KesContentObject>(UTI, URL, name, [data] { return data; });
}

inline KesContentObjectPtr pngObject(const QString &name, int width = 100, int height = 50)
{
    return contentObject(QStringLiteral("public.png"), png(width, height), name);
}

// What one import handed its completion.
struct ImportResult {
    bool called = false;
    KesModelPtr model;
    KesImportErrorPtr error;
};

class KesImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
    }
    void TearDown() override { KesRunLoop::main().reset(); }

    // Begins the import and turns the main run loop until it is idle.
    ImportResult run(const std::shared_ptr<KesImportController> &controller)
    {
        ImportResult result;
        controller->beginImportingAllObjectsWithCompletion([&result](const KesModelPtr &model, const KesImportErrorPtr &error) {
            result.called = true;
            result.model = model;
            result.error = error;
        });
        KesRunLoop::main().runUntilIdle();
        return result;
    }
    ImportResult run(const std::vector<KesContentObjectPtr> &objects, bool createLayers)
    {
        return run(KesImportController::controllerWithContentObjects(objects, createLayers));
    }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    KesLogCapture log;
};

inline const KesLayerArray &firstSceneLayers(const KesModelPtr &model) { return model->scenes().front()->rootLayer()->sublayers(); }

} // namespace kes_import_test
