#pragma once
// One document window's prototype player: its window (built by
// KesSimulatorWindowBuilder) following the document's context bridge, named
// after the document. The document window shows and hides it; it never
// changes the document.

#include "simulator/player/KesSimulatorWindowBuilder.h"

#include <QtCore/QPointer>
#include <functional>
#include <memory>

class KesContextBridge;

class KesSimulatorPlayer final {
public:
    KesSimulatorPlayer(const std::shared_ptr<KesContextBridge> &bridge, std::function<QString()> documentDisplayName);
    ~KesSimulatorPlayer();
    KesSimulatorPlayer(const KesSimulatorPlayer &) = delete;
    KesSimulatorPlayer &operator=(const KesSimulatorPlayer &) = delete;

    KesSimulatorWindow *window() const;
    const KesSimulatorWindowParts &parts() const { return m_parts; }
    bool isVisible() const;
    void makeKeyAndOrderFront();
    void orderOut();
    void close();

private:
    KesSimulatorWindowParts m_parts;
    QPointer<KesSimulatorWindow> m_window;
    bool m_placed = false;
};
