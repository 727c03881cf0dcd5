// The window's other keys: the zoom-in keys beside Ctrl+=, and the canvas's
// tool letters, which count only without modifiers.
#include "platform/ui/KesKeyBindings.h"

#include <gtest/gtest.h>

TEST(KesKeyBindings, ZoomInAnswersCtrlPlusAndTheKeypadsPlusBesideItsOwnKey)
{
    const QKeySequence shown(QKeyCombination(Qt::ControlModifier, Qt::Key_Equal));
    EXPECT_EQ(KesKeyBindings::keysForAction(QStringLiteral("zoomIn:"), shown),
              (QList<QKeySequence>{shown, QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Plus)),
                                   QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))}));
    // Another action keeps only its own key; one without a key gets none.
    const QKeySequence save(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    EXPECT_EQ(KesKeyBindings::keysForAction(QStringLiteral("saveDocument:"), save), QList<QKeySequence>{save});
    EXPECT_TRUE(KesKeyBindings::keysForAction(QStringLiteral("saveDocument:"), QKeySequence()).isEmpty());
}

TEST(KesKeyBindings, CanvasLettersChooseTheShapesMenusToolsOnlyWithoutModifiers)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<qint64> tool;
    } cases[] = {
        {Qt::Key_R, Qt::NoModifier, 1},          {Qt::Key_O, Qt::NoModifier, 2},
        {Qt::Key_B, Qt::NoModifier, 3},          {Qt::Key_T, Qt::NoModifier, 4},
        {Qt::Key_L, Qt::NoModifier, 7},          {Qt::Key_R, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_R, Qt::ControlModifier, std::nullopt}, {Qt::Key_O, Qt::AltModifier, std::nullopt},
        // The canvas answers z itself; other letters are not bound.
        {Qt::Key_Z, Qt::NoModifier, std::nullopt}, {Qt::Key_S, Qt::NoModifier, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<KesKeyBindings::Binding> binding = KesKeyBindings::canvasBindingForKey(c.key, c.modifiers);
        ASSERT_EQ(binding.has_value(), c.tool.has_value()) << QKeySequence(QKeyCombination(c.modifiers, c.key)).toString().toStdString();
        if (!binding) continue;
        EXPECT_EQ(binding->action, QStringLiteral("changeToolWithMenu:"));
        EXPECT_EQ(binding->tag, *c.tool);
    }
}
