#pragma once
// Turns Qt's mouse, key, wheel and crossing events into platform event
// records: the platform's type numbers (a modifier key pressed or released is
// a flags-changed event), the modifier bits through the conventions' key
// table, the platform's characters of the function keys (0xF700 up), scroll
// deltas in points (trackpads) or lines (wheels) with their phases, and a
// click count of its own, since Qt only tells single from double clicks,
// timed by the events' own window-system times where they carry them. A
// release carries its press's count, or 0 when it ends a drag (the pointer
// left the click distance while the button was held) or comes after the
// multiple-click interval: only a click that stays a click counts. A press
// that a tracking loop read and handed back to its window is read again as
// the same press, keeping its count.

#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesPlatformEvent.h"

#include <QtCore/Qt>
#include <deque>
#include <optional>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;

class KesInputConverter {
public:
    // The clock stamps events and times clicks; nullptr reads the main run loop's clock.
    explicit KesInputConverter(KesTimeSourcePtr clock = nullptr);

    // The converter the views and the application's event source share, so
    // that a press seen by a view and the next one seen by a tracking loop
    // count as one series of clicks.
    static KesInputConverter &shared();

    // The record of an input event; nothing for events that are not input.
    std::optional<KesPlatformEvent> convert(const QEvent *event);
    KesPlatformEvent convertMouse(const QMouseEvent *event);
    KesPlatformEvent convertKey(const QKeyEvent *event);
    KesPlatformEvent convertWheel(const QWheelEvent *event);
    // A trackpad pinch as a magnify event: the gesture's begin and end make
    // the began and ended phases (magnification 0), each zoom step a changed
    // phase with the step's scale change. Nothing for the other gestures.
    std::optional<KesPlatformEvent> convertNativeGesture(const QNativeGestureEvent *event);

    // Two presses of one button make a series when the second comes within
    // the interval (seconds) and the distance (screen points) of the first.
    // Both are the window system's double-click settings when a GUI
    // application exists, 0.4 s and 5 points otherwise.
    void setMultipleClickInterval(double seconds) { m_clickInterval = seconds; }
    void setMultipleClickDistance(double points) { m_clickDistance = points; }
    double multipleClickInterval() const { return m_clickInterval; }
    double multipleClickDistance() const { return m_clickDistance; }
    // The stamped press (its window-system time) that was read goes back to
    // its window: its next reading is the same press, with the same count.
    void expectPressReadAgain(quint64 stamp);
    // Forgets the last press, so the next press starts a new series.
    void resetClickCount()
    {
        m_lastPress = {};
        m_recentPresses.clear();
    }

    // The platform character of a Qt key that types no text (arrows, F1 to
    // F35, insert, forward delete, home, end, page up and down), else 0.
    static char16_t functionKeyCharacter(int qtKey);
    // The platform's virtual key code of a Qt key (the keypad's keys when
    // `keypad`), from the same key table; KesPlatformKeyCodeUnknown for a
    // key the table lacks.
    static unsigned short virtualKeyCode(int qtKey, bool keypad = false);

private:
    double now() const;
    // `stamp`: the event's time from the window system in milliseconds, 0
    // when it has none; `reportedDouble`: Qt delivered the press as a double click.
    long countPress(int button, cg::Point location, quint64 stamp, bool reportedDouble);
    bool withinClickDistance(cg::Point location) const;
    // The press's count, or 0 when the release comes after the interval or
    // the pointer left the click distance while the button was held.
    long releaseCount(cg::Point location, quint64 stamp) const;
    double secondsSinceLastPress(double time, quint64 stamp) const;

    struct Press {
        int button = -1;
        double time = 0;
        quint64 stamp = 0;
        cg::Point location;
        long count = 0;
        bool leftClickDistance = false; // dragged beyond the click distance
        bool readAgain = false;         // handed back to its window, to be read once more
    };
    KesTimeSourcePtr m_clock;
    double m_clickInterval = 0.4;
    double m_clickDistance = 5;
    Press m_lastPress;
    // The last stamped presses counted, the latest last, for those read again.
    std::deque<Press> m_recentPresses;
};
