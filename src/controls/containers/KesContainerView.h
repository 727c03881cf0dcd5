#pragma once
// A view that embeds another view (a panel controller's, kept alive while its
// view is embedded): the embedded view fills the container through a layout
// with zero margins, the four edges equal. The embedded view's own layout
// settings stay as they are.

#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesViewController;

class KesContainerView : public KesPlatformView {
public:
    explicit KesContainerView(QWidget *parent = nullptr);
    ~KesContainerView() override;

    QWidget *embeddedView() const;
    const std::shared_ptr<KesViewController> &embeddedViewController() const;

    void setEmbeddedView(QWidget *view);
    void setEmbeddedViewController(const std::shared_ptr<KesViewController> &controller);
    // Stores the controller in every case; a different view replaces the
    // embedded one, which leaves the container.
    void setEmbeddedView(QWidget *view, const std::shared_ptr<KesViewController> &controller);
    void embedView(QWidget *view);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
