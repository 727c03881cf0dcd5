#pragma once
// The document window's simulator panel over the prototype player: shown
// and hidden by the window's controller, closed with the document window.

#include "simulator/player/KesSimulatorPlayer.h"
#include "window/KesUIControllerParts.h"

#include <memory>

class QWidget;

class KesSimulatorPanelAdapter final : public KesSimulatorPanel {
public:
    explicit KesSimulatorPanelAdapter(std::unique_ptr<KesSimulatorPlayer> player) : m_player(std::move(player)) {}
    void close() override { m_player->close(); }
    bool isVisible() const override { return m_player->isVisible(); }
    void orderOut() override { m_player->orderOut(); }
    void makeKeyAndOrderFront() override { m_player->makeKeyAndOrderFront(); }
    QWidget *panelWindow() const override;
    KesSimulatorPlayer &player() const { return *m_player; }

private:
    std::unique_ptr<KesSimulatorPlayer> m_player;
};
