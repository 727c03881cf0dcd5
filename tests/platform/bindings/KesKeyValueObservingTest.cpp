// Observers of a key hear its changes, in order, and only theirs.

#include "platform/bindings/KesKeyValueObserving.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace {

// Adds nothing of its own, so the tests exercise the base class's bookkeeping alone.
class Observable final : public KesKeyValueObservable {};

QString phaseName(KesKeyValueChangePhase phase) { return phase == KesKeyValueChangePhase::WillChange ? QStringLiteral("will") : QStringLiteral("did"); }

} // namespace

TEST(KesKeyValueObservingTest, ObserversHearTheirKeysInOrderUntilRemoved)
{
    Observable observable;
    QStringList heard;
    // The addresses of these variables serve as the observers' identities; their values are not
    // used.
    int first = 0, second = 0;
    observable.addObserverForKey(&first, QStringLiteral("opacity"), [&](const QString &key, KesKeyValueChangePhase phase) {
        heard << QStringLiteral("first ") + phaseName(phase) + QLatin1Char(' ') + key;
    });
    observable.addObserverForKey(&second, QStringLiteral("opacity"), [&](const QString &key, KesKeyValueChangePhase phase) {
        heard << QStringLiteral("second ") + phaseName(phase) + QLatin1Char(' ') + key;
    });
    // The same observer registers under a second key, so that removing it below has two
    // registrations to drop.
    observable.addObserverForKey(&second, QStringLiteral("width"), [&](const QString &key, KesKeyValueChangePhase phase) {
        heard << QStringLiteral("second ") + phaseName(phase) + QLatin1Char(' ') + key;
    });
    observable.willChangeValueForKey(QStringLiteral("opacity"));
    observable.didChangeValueForKey(QStringLiteral("opacity"));
    // Nobody observes "height", so this adds nothing to the list.
    observable.didChangeValueForKey(QStringLiteral("height"));
    // Within each announcement, observers are called in the order they registered.
    EXPECT_EQ(heard, (QStringList{"first will opacity", "second will opacity", "first did opacity", "second did opacity"}));

    observable.removeObserver(&second);
    // Of the three registrations, the one made by the first observer is left.
    EXPECT_EQ(observable.observerCount(), 1u);
    heard.clear();
    // The removed observer was the only one on "width", so this change must go unheard.
    observable.didChangeValueForKey(QStringLiteral("width"));
    observable.didChangeValueForKey(QStringLiteral("opacity"));
    EXPECT_EQ(heard, QStringList{"first did opacity"});
}

TEST(KesKeyValueObservingTest, AnObserverRemovedWhileAChangeIsAnnouncedIsNotCalledAgain)
{
    Observable observable;
    int first = 0, second = 0;
    QStringList heard;
    observable.addObserverForKey(&first, QStringLiteral("opacity"), [&](const QString &, KesKeyValueChangePhase) {
        heard << QStringLiteral("first");
        // Removes the second observer while the announcement is under way and before its turn has
        // come. Walking a plain copy of the list would still call it, through a callback whose
        // owner may be gone.
        observable.removeObserver(&second);
    });
    observable.addObserverForKey(&second, QStringLiteral("opacity"), [&](const QString &, KesKeyValueChangePhase) { heard << QStringLiteral("second"); });
    observable.didChangeValueForKey(QStringLiteral("opacity"));
    EXPECT_EQ(heard, QStringList{"first"});
}

TEST(KesKeyValueObservingTest, TheNoSelectionMarkerIsOneObject)
{
    // Equality here is identity of the shared object, which lets code recognise the marker by
    // comparing pointers.
    EXPECT_EQ(NSNoSelectionMarker(), NSNoSelectionMarker());
    EXPECT_TRUE(KesIsNoSelectionMarker(NSNoSelectionMarker()));
    // Nil is a value in its own right and must not pass for "no selection"; bindings choose a
    // different placeholder for each.
    EXPECT_FALSE(KesIsNoSelectionMarker(nullptr));
    EXPECT_EQ(NSNoSelectionMarker()->className(), QStringLiteral("NSNoSelectionMarker"));
}
