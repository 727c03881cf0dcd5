// The keystroke recorder: the key sequences a designer types into it, what it
// reports and shows for each; the key equivalent that takes a menu shortcut
// only while recording; the cap's width and colours, the pulse, and hover.

#include "KesInspectorTestSupport.h"
#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "inspector/events/KesKeystrokeEditor.h"
#include "platform/layers/CAAnimation.h"
#include "platform/ui/KesKeyGlyphs.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

using namespace kes_inspector_test;
namespace {

// Colours compared as the layers' animation values compare them.
bool sameColor(const std::optional<cg::Color> &a, const std::optional<cg::Color> &b) { return ca::AnimationValue(a) == ca::AnimationValue(b); }

struct Report {
    char16_t key;
    std::uint64_t modifiers;
    bool operator==(const Report &) const = default;
};

class Recorder final : public KesKeystrokeEditorDelegate {
public:
    void keystrokeHasChanged(KesKeystrokeEditor *editor) override { reports.push_back({editor->storedKey(), editor->storedModifierKeys()}); }
    std::vector<Report> reports;
};

// One key of a sequence, as Qt delivers it: the shortcut override first to
// the focus widget for a press, then the press or release to the focus
// widget of the moment (the window without one).
struct Key {
    bool press;
    int key;
    Qt::KeyboardModifiers modifiers;
};

class KesKeystrokeEditorTest : public KesInspectorTest {
protected:
    void SetUp() override
    {
        KesInspectorTest::SetUp();
        window.setGeometry(100, 100, 300, 120);
        superview = new KesPlatformView(&window); // takes no focus
        superview->setGeometry(0, 0, 300, 60);
        editor = new KesKeystrokeEditor(superview);
        editor->setGeometry(100, 10, 80, 22);
        editor->setDelegate(&recorder);
        editor->awakeFromNib();
        next = new QLineEdit(&window);
        next->setGeometry(10, 80, 100, 20);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void type(const std::vector<Key> &keys)
    {
        for (const Key &k : keys) {
            const auto receiver = [&]() -> QWidget * { return QApplication::focusWidget() ? QApplication::focusWidget() : &window; };
            const QString text = (k.key >= Qt::Key_A && k.key <= Qt::Key_Z) ? QString(QChar(k.key).toLower()) : QString();
            if (k.press) {
                QKeyEvent override(QEvent::ShortcutOverride, k.key, k.modifiers, text);
                override.ignore();
                QApplication::sendEvent(receiver(), &override);
                if (!override.isAccepted() && k.key == Qt::Key_K && (k.modifiers & Qt::ControlModifier)) ++shortcutRuns;
            }
            QKeyEvent event(k.press ? QEvent::KeyPress : QEvent::KeyRelease, k.key, k.modifiers, text);
            QApplication::sendEvent(receiver(), &event);
        }
    }
    QString shown() const { return editor->text()->string(); }

    QWidget window;
    KesPlatformView *superview = nullptr;
    KesKeystrokeEditor *editor = nullptr;
    QLineEdit *next = nullptr;
    Recorder recorder;
    int shortcutRuns = 0; // presses a menu shortcut would have taken
};

} // namespace

TEST_F(KesKeystrokeEditorTest, KeySequencesAreRecordedReportedAndShown)
{
    const auto shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    struct Case {
        const char *name;
        std::vector<Key> keys;
        std::vector<Report> reports;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"shift alone", {{true, Qt::Key_Shift, shift}, {false, Qt::Key_Shift, Qt::NoModifier}}, {{0, 0x20000}},
         NSStringFromKesKeyEquivalent(0, 0x20000)},
        {"ctrl and k, by the key equivalent",
         {{true, Qt::Key_Control, ctrl}, {true, Qt::Key_K, ctrl}, {false, Qt::Key_K, ctrl}, {false, Qt::Key_Control, Qt::NoModifier}},
         {{u'k', 0x100000}},
         QStringLiteral("Ctrl+K")},
        {"shift, a, then shift's release reaches no recording",
         {{true, Qt::Key_Shift, shift}, {true, Qt::Key_A, shift}, {false, Qt::Key_A, shift}, {false, Qt::Key_Shift, Qt::NoModifier}},
         {{u'a', 0x20000}},
         NSStringFromKesKeyEquivalent(u'a', 0x20000)},
        {"shift and alt, alt released first",
         {{true, Qt::Key_Shift, shift}, {true, Qt::Key_Alt, shift | alt}, {false, Qt::Key_Alt, shift}, {false, Qt::Key_Shift, Qt::NoModifier}},
         {{0, 0xA0000}},
         NSStringFromKesKeyEquivalent(0, 0xA0000)},
        {"tab is a key", {{true, Qt::Key_Tab, Qt::NoModifier}, {false, Qt::Key_Tab, Qt::NoModifier}}, {{9, 0}}, NSStringFromKesKeyEquivalent(9, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.reports.clear();
        shortcutRuns = 0;
        editor->updateKey(u' ', 0);
        editor->setFocus();
        ASSERT_TRUE(editor->isRecording());
        type(c.keys);
        EXPECT_EQ(recorder.reports, c.reports);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(shortcutRuns, 0) << "no menu shortcut ran";
        EXPECT_FALSE(editor->isRecording());
        // The focus went to the superview, which takes none: nobody has it, not the next field.
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
    }
    EXPECT_EQ(QStringLiteral("Ctrl+K"), NSStringFromKesKeyEquivalent(u'k', 0x100000));
}

TEST_F(KesKeystrokeEditorTest, AFocusLostOtherwiseKeepsTheLastKeystrokeUnreported)
{
    editor->updateKey(u' ', 0);
    editor->setFocus();
    next->setFocus(); // a click elsewhere
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_EQ(editor->storedKey(), u' ');
    EXPECT_EQ(shown(), QStringLiteral("Space"));
    // Without the focus a key equivalent is not the recorder's: the menu shortcut runs.
    KesPlatformEvent ctrlK;
    ctrlK.characterIgnoringAllModifiers = u'k';
    ctrlK.modifierFlags = 0x100000;
    EXPECT_FALSE(editor->performKeyEquivalent(ctrlK));
    int runs = 0;
    QAction menuItem(&window);
    menuItem.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    window.addAction(&menuItem);
    QObject::connect(&menuItem, &QAction::triggered, [&] { ++runs; });
    QTest::keyClick(next, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(KesKeystrokeEditorTest, TheCapFitsItsTextAtTheRightEdgeAndPulsesWhileRecording)
{
    const ct::FontRef font = KesArtSheetAdditions::inspectorFont()->copyWithSize(12);
    const auto textWidth = [&](const QString &text) {
        return ct::AttributedStringBoundingSize(ct::AttributedString(text, font), std::numeric_limits<double>::infinity()).width;
    };
    editor->updateKey(u'k', 0x100000);
    EXPECT_EQ(editor->background()->bounds(), cg::Rect(0, 0, std::ceil(textWidth(QStringLiteral("Ctrl+K")) + 12), 22));
    EXPECT_EQ(editor->text()->bounds(), editor->background()->bounds());
    EXPECT_EQ(editor->background()->position(), cg::Point(80, 0));
    EXPECT_EQ(editor->background()->anchorPoint(), cg::Point(1, 0));
    // A text wider than the view keeps the cap in it.
    editor->updateKey(u'a', 0x1E0000);
    EXPECT_EQ(editor->background()->bounds().width(), 80);

    // Unfocused: the accent colour on the text-field background, nothing animating.
    const auto color = [](const KesArtColor &c) { return KesLayerColor(c); };
    EXPECT_TRUE(sameColor(editor->text()->foregroundColor(), color(*KesInspectorArtSheet::accentColor())));
    EXPECT_TRUE(sameColor(editor->background()->backgroundColor(), color(*KesInspectorArtSheet::textFieldBackgroundColor())));
    EXPECT_TRUE(editor->background()->animationKeys().empty());

    // Hovering lightens the background by 0.2.
    const cg::Color hovered = color(*KesInspectorArtSheet::textFieldBackgroundColor()->blended(0.2, *KesArtColor::white()));
    input->setPointerLocation(editor->convertPointToScreen({40, 11}));
    editor->updateTrackingAreas();
    EXPECT_TRUE(sameColor(editor->background()->backgroundColor(), hovered));

    // Recording: black text and one pulse from the record colour at 0.7 to the record colour.
    editor->setFocus();
    EXPECT_TRUE(sameColor(editor->text()->foregroundColor(), ca::ColorMakeSRGB(0, 0, 0, 1)));
    ASSERT_EQ(editor->background()->animationKeys(), std::vector<QString>{QStringLiteral("pulsing")});
    const ca::Animation *pulse = editor->background()->animationForKey(QStringLiteral("pulsing"));
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->keyPath, QStringLiteral("backgroundColor"));
    EXPECT_TRUE(pulse->fromValue == ca::AnimationValue(color(*KesArtSheetEditor::recordColor()->withAlpha(0.7))));
    EXPECT_TRUE(pulse->toValue == ca::AnimationValue(color(*KesArtSheetEditor::recordColor())));
    EXPECT_TRUE(pulse->autoreverses);
    EXPECT_EQ(pulse->repeatCount, ca::Animation::repeatForever);
    EXPECT_DOUBLE_EQ(pulse->duration, 0.5);
    EXPECT_TRUE(pulse->timingFunction == ca::MediaTimingFunction::easeIn());
    // A redraw while recording keeps the one pulse; hovering changes nothing.
    const std::optional<cg::Color> before = editor->background()->backgroundColor();
    editor->setStoredKey(u'b');
    input->setPointerLocation(editor->convertPointToScreen({200, 11}));
    editor->updateTrackingAreas();
    EXPECT_EQ(editor->background()->animationForKey(QStringLiteral("pulsing")), pulse);
    EXPECT_EQ(editor->background()->animationKeys().size(), 1u);
    EXPECT_TRUE(sameColor(editor->background()->backgroundColor(), before));
    // Done: the pulse is gone.
    next->setFocus();
    EXPECT_TRUE(editor->background()->animationKeys().empty());
}
