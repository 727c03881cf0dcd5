#pragma once
// What the toolbar suites share: the manual clock on the main run loop, a
// window controller double (it records actions, validations and hands out
// submenus), settled alphas, and a view's own painting on a transparent
// picture.

#include "window/KesToolbarItem.h"

#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesViewAnimation.h"

#include "KesTestWidgetApplication.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

class KesToolbarControllerDouble final : public KesActionTarget, public KesToolbarValidator, public KesToolbarMenuProvider {
public:
    void performAction(const QString &action, KesPlatformControl *) override { actions.push_back(action); }
    bool validateToolbarItem(KesToolbarItem *item, const QString &action) override
    {
        validations.push_back({item, action});
        return true;
    }
    std::shared_ptr<const KesToolbarMenu> toolbarMenuForAction(const QString &action) override
    {
        auto menu = std::make_shared<KesToolbarMenu>();
        menu->title = QStringLiteral("menu of ") + action;
        return menu;
    }
    // The object the controller posts its notifications with.
    const void *notificationObject() const { return static_cast<const KesActionTarget *>(this); }

    std::vector<QString> actions;
    std::vector<std::pair<KesToolbarItem *, QString>> validations;
};

class KesToolbarTest : public ::testing::Test {
protected:
    KesToolbarTest() { KesTestWidgetApplication(); }
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
    }
    void TearDown() override { KesRunLoop::main().reset(); }

    // The alpha the running animations end at.
    static double settledAlpha(const QWidget &view)
    {
        KesViewAnimator::finishAnimations(&view);
        return KesViewAnimator::alphaValue(&view);
    }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    std::shared_ptr<KesToolbarControllerDouble> controller = std::make_shared<KesToolbarControllerDouble>();
};

inline QImage kesWindowPainted(QWidget &view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
