/*
 * Gives file tests a temporary folder, models to save and two ways to look at the result. A test
 * writes a file through the fixture's repository, then either opens it with a second repository,
 * which checks what the program reads back, or queries its tables through SQLite, which checks
 * what is stored. Raw SQL can alter a file between the two. The helpers share the temporary
 * folder, and file names are resolved against it, except that saveBranchedHistory takes a full
 * path.
 */
#pragma once

// A repository test on files: a document saved into a folder of the test's
// own, read back and inspected through SQLite. Shared by the tests of
// saving and of damaged files.

#include "storage/KesRepository.h"
#include "model/KesLayer.h"
#include "model/KesModelStatistics.h"
#include "model/KesScene.h"
#include "platform/core/NSScalars.h"
#include "platform/system/KesBundle.h"
#include "storage/KesRepositoryError.h"
#include "storage/KesSQLDatabase.h"
#include "storage/KesServer_Local.h"
#include "values/KesNumber.h"
#include "KesLogCapture.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include "KesRepositoryFixture.h"

#include <gtest/gtest.h>

namespace {

class RepositoryFiles : public KesRepositoryTest {
protected:
    // QDir-style joining: a relative name lands inside the temporary folder, while an absolute
    // path would be used as it is.
    QUrl url(const char *name) const { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }
    // A second copy of the application opening the file.
    KesRepositoryPtr opened(const char *name, KesPlatformErrorPtr *error)
    {
        // The reader is returned whether or not opening succeeded, and the outcome goes to
        // `error`, so a test of a damaged file can examine both. The empty sink keeps the reader's
        // usage events out of the fixture's record.
        auto reader = KesRepository::repositoryWithDelegate(readerDelegate);
        reader->setUsageEventSink([](const QString &) {});
        *error = reader->openFromURL(url(name));
        return reader;
    }
    QStringList historyOf(const char *name)
    {
        KesPlatformErrorPtr error;
        const auto reader = opened(name, &error);
        // This check does not stop the helper: after a failed opening the caller still gets
        // whatever versions the reader holds.
        EXPECT_EQ(error, nullptr) << (error ? error->localizedFailureReason.toStdString() : "");
        return infos(reader->allVersions());
    }

    // Every table's rows, in the table's own order: every column's value
    // (or null), joined.
    QHash<QString, QStringList> rowsOf(const QString &file)
    {
        KesSQLDatabase db(dir.filePath(file));
        EXPECT_EQ(db.openExisting(), nullptr);
        QStringList tables;
        EXPECT_EQ(db.runSelectSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                                  [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
                                      tables << row.textForColumn(0);
                                      return nullptr;
                                  }),
                  nullptr);
        // A table gets its entry with its first row, so an empty table is missing from the result
        // rather than present with an empty list.
        QHash<QString, QStringList> rows;
        for (const QString &table : tables) {
            // The name is pasted into the text because SQL parameters can stand for values but not
            // for table names.
            EXPECT_EQ(db.runSelectSQL(QStringLiteral("SELECT * FROM %1").arg(table),
                                      [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
                                          QStringList columns;
                                          // Nulls are spelled out, so a null column and an empty
                                          // text do not compare as equal.
                                          for (int c = 0; c < row.columnCount(); ++c)
                                              columns << (row.isNullColumn(c) ? QStringLiteral("<null>") : row.textForColumn(c));
                                          rows[table] << columns.join(QLatin1Char('|'));
                                          return nullptr;
                                      }),
                      nullptr);
        }
        EXPECT_EQ(db.close(), nullptr);
        return rows;
    }
    // A failed ASSERT leaves only this helper, not the calling test, which goes on unless it
    // checks for fatal failures itself.
    void runOn(const QString &file, const char *sql)
    {
        KesSQLDatabase db(dir.filePath(file));
        ASSERT_EQ(db.openExisting(), nullptr);
        ASSERT_EQ(db.runSQL(QString::fromLatin1(sql)), nullptr) << sql;
        ASSERT_EQ(db.close(), nullptr);
    }
    // A model of scenes of rectangles and ovals, and one of its first
    // scene's layers given another opacity.
    static KesModelPtr layeredModel(int scenes, int layers)
    {
        // Layers alternate by index: 0 is a rectangle, 1 an oval, 2 a rectangle again. Names
        // repeat from scene to scene, since each scene counts its layers from 0.
        KesSceneArray list;
        for (int s = 0; s < scenes; ++s) {
            KesLayerArray sublayers;
            for (int l = 0; l < layers; ++l)
                sublayers.push_back(
                    KesLayer::layerForKind(l % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, QStringLiteral("Layer %1").arg(l), {}, nullptr));
            list.push_back(KesScene::sceneWithName(QStringLiteral("Scene %1").arg(s), cg::Rect(0, 0, 375, 667), sublayers));
        }
        return KesModel::modelWithScenes(list, {});
    }
    // The change is made on copies from the inside out: the layer's parts, the layer list, the
    // root layer, the scene, the model. The model passed in keeps its old opacity, so versions
    // made earlier stay as they were. The index wraps round, so in 40 layers index 42 means layer
    // 2. The scene needs at least one layer, or the remainder divides by zero.
    static KesModelPtr withOpacity(const KesModelPtr &model, std::size_t layer, double opacity)
    {
        const KesScenePtr &scene = model->scenes().front();
        KesLayerArray layers = scene->rootLayer()->sublayers();
        KesLayer::Parts parts = layers[layer % layers.size()]->parts();
        parts.opacity = KesNumber::numberWithValue(opacity);
        layers[layer % layers.size()] = KesLayer::layerWithParts(parts);
        KesSceneArray changed = model->scenes();
        changed.front() = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(std::move(layers)));
        return model->replacingScenes(changed);
    }

    // A branched history of layered models, with a deleted version, saved into
    // `path` by a document without a file (every object encoded).
    void saveBranchedHistory(const QString &path)
    {
        KesModelPtr model = layeredModel(3, 40);
        repository->addInitialModelVersion(model);
        // The assignment inside the argument makes each edit build on the one before. The steps of
        // 7 touch layers 7, 14, 21, 28, 35 and, after wrapping at 40, layer 2, with opacities from
        // 0.1 to 0.6.
        for (int v = 1; v <= 6; ++v)
            ASSERT_NE(repository->addNewVersionOfFocusedVersionWithModel(model = withOpacity(model, v * 7, 0.1 * v),
                                                                              QStringLiteral("Edit %1").arg(v)),
                      nullptr);
        repository->undo();
        repository->undo();
        // The edit after the undos starts the line anew; the undone one stays a branch.
        const KesModelPtr undoneTo = repository->focusedVersion()->model();
        ASSERT_NE(repository->addNewVersionOfFocusedVersionWithModel(withOpacity(undoneTo, 3, 0.9), QStringLiteral("Other way")),
                  nullptr);
        ASSERT_NE(repository->addNewVersionOfFocusedVersionWithModel(withOpacity(repository->focusedVersion()->model(), 4, 0.8),
                                                                          QStringLiteral("Gone")),
                  nullptr);
        repository->deleteVersion(repository->focusedVersion());
        // The model comes from the focused version's parent, not from the focused version itself.
        ASSERT_NE(repository->addNewVersionOfFocusedVersionWithModel(withOpacity(repository->focusedVersion()->parentVersion()->model(), 5, 0.7),
                                                                     QStringLiteral("Kept")),
                  nullptr);
        // Guards the tests built on this file: without a second branch the saved history would not
        // exercise branching at all.
        ASSERT_GT(repository->allBranches().size(), 1u);
        ASSERT_EQ(repository->saveAsURL(QUrl::fromLocalFile(path), QUrl()), nullptr);
    }

    // The texts of a reader's versions and of their models, in order.
    QStringList historyRowsOf(const QString &file)
    {
        // Each row is id, info, parent id or "-", and the deleted flag, followed by the encoded
        // objects of the model. Two files with equal rows therefore agree in these fields and in
        // content, not just in the number of versions.
        KesPlatformErrorPtr error;
        auto reader = KesRepository::repositoryWithDelegate(readerDelegate);
        reader->setUsageEventSink([](const QString &) {});
        error = reader->openFromURL(QUrl::fromLocalFile(dir.filePath(file)));
        EXPECT_EQ(error, nullptr) << file.toStdString();
        QStringList rows;
        for (const KesVersionPtr &version : reader->allVersions()) {
            const KesVersionPtr parent = version->parentVersion();
            QString row = version->versionID()->stringRepresentation() + QLatin1Char('|') + version->info() + QLatin1Char('|') +
                          (parent ? parent->versionID()->stringRepresentation() : QStringLiteral("-")) + QLatin1Char('|') +
                          QString::number(version->isDeleted());
            // A version without a model keeps the four leading fields and adds no objects.
            if (version->model()) {
                KesError encodingError;
                // Encoding starts from the version's cosmos ID, the one under which its model is
                // registered. A failed encoding is reported below and leaves the row short instead
                // of ending the loop.
                const auto encoded = reader->cosmos()->jsonEncodedCosmosObjects({version->cosmosID()}, {}, &encodingError);
                EXPECT_TRUE(encoded.has_value());
                if (encoded)
                    for (const KesJSONEncodedObject &object : *encoded) row += QLatin1Char('|') + QString::fromUtf8(object.json);
            }
            rows << row;
        }
        return rows;
    }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed.
    QTemporaryDir dir;
    // Readers have a delegate of their own, so what they announce is not mixed with what the
    // fixture's delegate records.
    std::shared_ptr<KesTestRepositoryDelegate> readerDelegate = std::make_shared<KesTestRepositoryDelegate>();
};

} // namespace
