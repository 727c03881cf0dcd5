#pragma once
// The layer browser's page in the sidebar: the sidebar's black behind the
// outline, which fills it.

#include "platform/ui/KesPlatformView.h"

class KesBrowserBackgroundView final : public KesPlatformView {
public:
    explicit KesBrowserBackgroundView(QWidget *parent = nullptr);
    // The view that fills the page.
    void setContentView(QWidget *content);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content = nullptr;
};
