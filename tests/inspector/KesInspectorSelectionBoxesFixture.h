#pragma once
// The fixture of the name, text, scene, symbol and video box suites: the
// box fixture's real inspector and commands, with the rename and section
// commands besides, a scripted alert presenter, and a recorder in front of
// every command that keeps each event the inspector sent (command number,
// data, continuity) whether or not a command of the suite takes it.

#include "KesInspectorBoxesFixture.h"

#include "commands/settings/KesAction_CloseSection.h"
#include "commands/settings/KesAction_DiscloseSection.h"
#include "commands/structure/KesAction_RenameObject.h"
#include "platform/core/KesInstalled.h"
#include "platform/ui/KesAlert.h"

#include <optional>

namespace kes_inspector_test {

class KesInspectorSelectionBoxesTest : public KesInspectorBoxesTest {
protected:
    struct Sent {
        long command = 0;
        KesObjectPtr data;
        bool isContinuous = false;
    };

    void SetUp() override
    {
        KesInspectorBoxesTest::SetUp();
        alerts = std::make_shared<KesScriptedAlertPresenter>();
        scripted.emplace(alerts);
    }
    void TearDown() override
    {
        scripted.reset();
        KesInspectorBoxesTest::TearDown();
    }
    void registerMoreCommands() override
    {
        harness.command(
            QStringLiteral("Recorder"), [](const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &) { return true; },
            [this](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &) {
                const KesSystemEventPtr event = stream->currentEvent();
                if (event && event->command() != 0) sent.push_back({event->command(), event->commandData(), event->isContinuous()});
                return stream;
            });
        harness.commandClass(KesActionClassOf<KesAction_RenameObject>());
        harness.commandClass(KesActionClassOf<KesAction_DiscloseSection>());
        harness.commandClass(KesActionClassOf<KesAction_CloseSection>());
        for (const KesActionClass *more : moreCommands) harness.commandClass(*more);
    }

    // The scenes at the indexes selected (one selected scene is also the edited one).
    void selectScenes(const std::vector<int> &indexes)
    {
        const KesModelPtr document = current().model();
        KesSceneArray chosen;
        for (int i : indexes) chosen.push_back(document->scenes().at(size_t(i)));
        publish(KesModelNavigator::navigatorWithModel(document)->selectScenes(chosen), settings());
    }
    static KesModelPtr selectingScenes(const KesModelPtr &document, const std::vector<int> &indexes)
    {
        KesSceneArray chosen;
        for (int i : indexes) chosen.push_back(document->scenes().at(size_t(i)));
        return KesModelNavigator::navigatorWithModel(document)->selectScenes(chosen);
    }
    std::vector<long> sentCommands() const
    {
        std::vector<long> commands;
        for (const Sent &s : sent) commands.push_back(s.command);
        return commands;
    }
    ns::DictionaryPtr lastData() const { return sent.empty() ? nullptr : kes_cast<ns::Dictionary>(sent.back().data); }

    std::vector<Sent> sent;
    // Application commands a suite adds, registered after the rename and section ones.
    std::vector<const KesActionClass *> moreCommands;
    std::shared_ptr<KesScriptedAlertPresenter> alerts;
    std::optional<KesInstalled<KesAlertPresenter>::Override> scripted;
};

} // namespace kes_inspector_test
