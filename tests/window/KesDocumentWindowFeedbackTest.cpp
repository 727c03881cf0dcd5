// The feedback form of a real document window, offscreen: the window's
// controller reaches the form its builder made, which opens as an overlay of
// that window beside a toolbar button, in its light palette, attaches that
// window's pixels, and leaves no attachment behind once the window closes.
#include "window/KesTirraWindowMaker.h"

#include "window/KesDocumentWindow.h"
#include "window/KesToolbar.h"
#include "window/KesToolbarButton.h"
#include "window/KesUIController.h"
#include "window/feedback/KesFeedbackImageView.h"
#include "window/feedback/KesFeedbackViewController.h"

#include "controls/containers/KesPopover.h"
#include "controls/containers/KesPopoverWindow.h"
#include "document/KesDocument.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesActionRoad.h"

#include "KesTestProcessing.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns Qt's events and the main run loop a bounded number of times until the condition holds.
bool kesFeedbackTurnUntil(const std::function<bool()> &condition)
{
    for (int i = 0; i < 200 && !condition(); ++i) {
        QCoreApplication::processEvents();
        KesRunLoop::main().runUntilIdle();
    }
    return condition();
}

} // namespace

TEST(DocumentWindowFeedback, TheWindowsFormOpensOverItBesideTheToolbarAndCleansUpWhenItCloses)
{
    KesTestWidgetApplication();
    const auto clock = std::make_shared<KesManualTimeSource>(1000.0);
    KesRunLoop::main().reset();
    KesRunLoop::main().setClock(clock);
    QTemporaryDir home;
    KesInstalled<KesDefaults>::Override defaults(std::make_shared<KesDefaults>(home.filePath(QStringLiteral("preferences.json"))));
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("tmp")));
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", home.filePath(QStringLiteral("tmp")).toUtf8());
    const auto leftInTemp = [&] { return QDir(home.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); };

    KesTestHandOverCommandClasses();
    const KesDocumentPtr document = KesDocument::untitledDocument();
    {
        KesInstalled<KesDocumentWindowMaker>::Override installed(std::make_shared<KesTirraWindowMaker>());
        document->makeWindowControllers();
    }
    ASSERT_EQ(document->windows().size(), 1u);
    auto *window = static_cast<KesDocumentWindow *>(document->windows().front());
    window->resize(1280, 800);
    window->show();
    auto *controller = dynamic_cast<KesUIController *>(KesActionRoad::windowControllerOf(window));
    ASSERT_NE(controller, nullptr);
    KesFeedbackViewController *form = controller->feedbackViewController();
    ASSERT_NE(form, nullptr);
    KesToolbarButton *anchor = nullptr;
    for (KesToolbarButton *button : window->findChildren<KesToolbarButton *>())
        if (button->isVisibleTo(window) && (!anchor || button->mapTo(window, QPoint()).x() > anchor->mapTo(window, QPoint()).x())) anchor = button;
    ASSERT_NE(anchor, nullptr);

    form->toggleFeedbackForm(anchor);
    ASSERT_TRUE(kesFeedbackTurnUntil([&] { return form->isFormShown(); }));
    ASSERT_NE(form->popover(), nullptr);
    EXPECT_EQ(form->popover()->window()->window(), window) << "an overlay of the document window";
    QImage attached;
    ASSERT_TRUE(attached.load(form->screenshotImageView()->url().toLocalFile(), "PNG"));
    EXPECT_EQ(attached.size(), window->grab().size());

    // Once the opening animation has run, the form shows below the button in its light palette.
    for (int i = 0; i < 20 && form->popover()->state() != KesPopoverState_Ready; ++i) {
        QCoreApplication::processEvents();
        KesRunLoop::main().runUntilIdle();
        clock->advance(0.05);
        KesRunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(form->popover()->state(), KesPopoverState_Ready);
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    shot.save(QStringLiteral(KES_WINDOW_SCREENSHOTS) + QStringLiteral("/document-window-feedback.png"));
    const QPoint formTopLeft = form->view()->mapTo(window, QPoint(0, 0));
    EXPECT_GT(formTopLeft.y(), anchor->mapTo(window, QPoint(0, 0)).y());
    EXPECT_TRUE(window->rect().contains(QRect(formTopLeft, form->view()->size())));
    const QColor background = shot.pixelColor(formTopLeft + QPoint(4, 4));
    EXPECT_GT(background.lightness(), 200) << background.name().toStdString();

    // Closing the document hides its windows (and deletes them when the document goes).
    const QPointer<QWidget> closing = window;
    window->hide();
    EXPECT_TRUE(kesFeedbackTurnUntil([&] { return leftInTemp().isEmpty(); })) << leftInTemp().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(form->isFormShown());
    delete closing.data();
    qputenv("TMPDIR", previousTemp);
    KesRunLoop::main().reset();
}
