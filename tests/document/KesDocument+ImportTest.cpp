/*
 * Checks what a document does with an import, from the request to the import command. The tests
 * start an import on the document, take the importer that the fixture's factory recorded, and play
 * its part by calling its completion or advancing its progress. The outcome is read from the
 * fixture's recordings: the alerts shown, the dictionaries the import command received and the
 * progress panel's log. The importer can be used only after an import has begun, because the
 * factory makes it at that moment.
 */
#include "KesDocumentFixture.h"

#include "foundation/KesValueBoxing.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"

#include <cmath>

using namespace kes_document_test;

namespace {

// Until an importer is installed, every import (the menu, a paste, a drop,
// a file handed to the application) says so and changes nothing.
TEST_F(KesDocumentTest, WithoutAnImporterAnImportSaysItIsNotAvailableAndChangesNothing)
{
    environment.importSessionFactory = nullptr;
    untitled();
    EXPECT_FALSE(document->canImportContent());
    const std::size_t versions = document->repository()->allVersions().size();
    const KesModelPtr before = document->documentContext()->model();
    // The vectors hold null pointers, since the number of objects is all these tests look at. Both
    // overloads are called, so two alerts are due.
    document->importContentObjects(std::vector<KesContentObjectPtr>(1), true);
    document->importContentObjects(std::vector<KesContentObjectPtr>(2), nullptr, KesPoint3D{10, 20, 0});
    ASSERT_EQ(alerts->shownAlerts().size(), 2u);
    for (const KesAlert &alert : alerts->shownAlerts()) {
        EXPECT_EQ(alert.messageText, QStringLiteral("Import is not available."));
        EXPECT_EQ(alert.informativeText, QStringLiteral("This version of Tirra cannot import images, videos or documents yet. Nothing has been changed."));
        EXPECT_EQ(alert.buttons, QStringList{"OK"});
    }
    EXPECT_EQ(document->repository()->allVersions().size(), versions);
    EXPECT_EQ(document->documentContext()->model(), before);
}

TEST_F(KesDocumentTest, ImportsHandTheImportCommandTheirDestinationPointAndModel)
{
    untitled();
    const KesModelPtr present = document->documentContext()->model();
    const KesModelPtr imported = modelOfScenes({"Imported"});
    const std::vector<KesContentObjectPtr> objects(2);
    EXPECT_TRUE(document->canImportContent());

    // As new scenes: the present model's navigator, no point, the first scene removed.
    document->importContentObjects(objects, true);
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importedObjects, 2u);
    EXPECT_FALSE(importer->createLayers);
    // The import ends when the test calls the completion, and the dictionary checked next has been
    // recorded by the time the call returns.
    importer->completion(imported, nullptr);
    ASSERT_EQ(importData.size(), 1u);
    const auto destination = kes_cast<KesModelNavigator>(importData[0]->objectForKey(QStringLiteral("destinationNavigator")));
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->model(), present);
    EXPECT_EQ(importData[0]->objectForKey(QStringLiteral("sourceModel")), imported);
    const KesPoint3D none = kes::KesPoint3DValue(*kes_cast<ns::Value>(importData[0]->objectForKey(QStringLiteral("point"))));
    // No point is sent as NaN in all three coordinates. NaN is unequal even to itself, so the
    // check needs isnan and not a comparison.
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z));
    EXPECT_TRUE(kes_cast<ns::Number>(importData[0]->objectForKey(QStringLiteral("shouldDeleteInitialScene")))->boolValue());

    // Into a scene at a point: layers, and the initial scene kept. An error
    // and a model both arriving show the alert and still import.
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(present)->navigatorToSceneWithIndex(0);
    document->importContentObjects(objects, scene, KesPoint3D{10, 20, 0});
    EXPECT_TRUE(importer->createLayers);
    importer->completion(imported, damagedFileError());
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Could not import file."));
    EXPECT_EQ(alerts->shownAlerts()[0].informativeText, QStringLiteral("The file is damaged."));
    EXPECT_EQ(alerts->shownAlerts()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(alerts->shownAlerts()[0].style, KesAlertStyle::Critical);
    ASSERT_EQ(importData.size(), 2u);
    EXPECT_EQ(importData[1]->objectForKey(QStringLiteral("destinationNavigator")), scene);
    const KesPoint3D at = kes::KesPoint3DValue(*kes_cast<ns::Value>(importData[1]->objectForKey(QStringLiteral("point"))));
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
    EXPECT_FALSE(kes_cast<ns::Number>(importData[1]->objectForKey(QStringLiteral("shouldDeleteInitialScene")))->boolValue());

    // An error alone imports nothing.
    document->importContentObjects(objects, false);
    // The alert count goes from 1 to 2 while the recorded imports stay at two, so a null model
    // stops short of the command.
    importer->completion(nullptr, damagedFileError());
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
    EXPECT_EQ(importData.size(), 2u);
}

TEST_F(KesDocumentTest, ALongImportShowsItsProgressAndTheSheetsCancelStopsIt)
{
    untitled();
    // The factory reads this flag when the import begins, so it has to be set before the call.
    importShowsProgress = true;
    document->importContentObjects(std::vector<KesContentObjectPtr>(2), false);
    importer->progress->advance(0.5);
    // The panel just holds the flag, so the click is set before the advance after which the
    // importer must be cancelled.
    panel->cancelClicked = true;
    importer->progress->advance(1, true);
    // The entry at 0 comes from the callback being run as it is added; the title changes to 2 of 2
    // when progress reaches 1.
    EXPECT_EQ(panel->log, (QStringList{"show", "0 Importing 1 of 2", "0.5 Importing 1 of 2", "1 Importing 2 of 2", "hide"}));
    EXPECT_TRUE(importer->cancelled);

    // A short import shows no sheet.
    panel->log.clear();
    importShowsProgress = false;
    document->importContentObjects(std::vector<KesContentObjectPtr>(1), false);
    importer->progress->advance(1, true);
    EXPECT_TRUE(panel->log.isEmpty());
}

} // namespace
