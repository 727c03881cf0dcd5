#pragma once
// Makes the prototype player for each new document window, following the
// document (its context bridge) and named after it; and the place where
// screen recording is allowed, which the player's alert opens.

#include "simulator/player/KesSimulatorPlayerRoles.h"
#include "window/KesUIControllerParts.h"

class KesSimulatorPanelMaker final : public KesSimulatorPanelFactory {
public:
    std::shared_ptr<KesSimulatorPanel> simulatorPanelForDocument(const KesDocumentPtr &document) override;
};

class KesAppScreenRecordingPreferences final : public KesScreenRecordingPreferences {
public:
    void openScreenRecordingSystemPreferences() override;
};
