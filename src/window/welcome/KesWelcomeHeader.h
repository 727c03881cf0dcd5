#pragma once
// The welcome window's header band: the application's icon and greeting on
// the editor's dark neutral colour, drawn as the band's own layer.

#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesViewLayerHost;

class KesWelcomeHeader final : public KesPlatformView {
public:
    explicit KesWelcomeHeader(QWidget *parent = nullptr);
    ~KesWelcomeHeader() override;

    // Makes the band layer-backed with the header colour as its background.
    void awakeFromNib();
    // The band's layer host; null until awakeFromNib.
    KesViewLayerHost *layerHost() const { return m_host.get(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<KesViewLayerHost> m_host;
};
