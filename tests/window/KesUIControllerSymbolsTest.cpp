// The controller's symbol menu and the symbol layer a jump to its scene
// starts from, against a recording bridge.
#include "KesUIControllerFixture.h"

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "model/KesSymbol.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/ui/KesMenuItems.h"
#include "window/menus/KesSymbolMenus.h"
#include "window/menus/KesSymbolsMenu.h"

#include <QtGui/QAction>
#include <gtest/gtest.h>

#include <memory>

using namespace kes_ui_test;
using namespace kes_test_document;

namespace {

// The scene is referred to by name, so a symbol can point at a scene the model does not hold. The
// tests use that with "Nowhere".
KesLayerPtr kesJumpSymbol(const char *name, const char *sceneName)
{
    const KesSymbolPtr symbol = KesSymbol::symbolWithSceneReference(
        KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QString::fromUtf8(sceneName)), KesSymbolContentMode_AspectFit, {}, {});
    return layer(KesLayerKind_Symbol, name)->replacingSymbol(symbol);
}

// "Home" edited, holding the layers, those at the indexes selected (in
// that order); "Card" and "Buttons/Primary" beside it.
KesModelPtr kesJumpModel(KesLayerArray layers, std::vector<int> selected, bool edited = true)
{
    // "Home" has to come first, because editingFirstSceneSelecting works on the first scene. With
    // edited false the indexes are dropped and the model is returned as built.
    const KesModelPtr m = model({scene("Home", std::move(layers)), scene("Card"), scene("Buttons/Primary")});
    return edited ? editingFirstSceneSelecting(m, selected) : m;
}

// Supplies every name from a document of its own: nothing is local.
class KesJumpForeignSymbols final : public KesContextSymbolProvider {
public:
    KesContextPtr base = KesContext::emptyContext();
    // Both out pointers are optional and are filled when given. The answer is true for whatever
    // name is asked, so a jump refused under this provider is refused for where the scene comes
    // from, not because the name was not found.
    bool getSymbolScene(KesScenePtr *out, KesContextPtr *baseContext, const QString &name, const KesRedovovIDPtr &) const override
    {
        if (out) *out = scene(name.toUtf8().constData());
        if (baseContext) *baseContext = base;
        return true;
    }
    bool shouldRespectBaseContextTime() const override { return false; }
    bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const override { return other == this; }
};

class KesUIControllerSymbolsTest : public KesUIControllerTest {
protected:
    void openQuietly(const KesContextPtr &context)
    {
        // The turn comes before the clearing, so that commands queued while opening are sent and
        // then forgotten. Cleared first, they would turn up among the commands a test expects from
        // its own action.
        open(context);
        turn();
        bridge->sent.clear();
    }
    bool jumpValid()
    {
        KesValidatedItemDouble entry{QStringLiteral("jumpToSymbolScene:")};
        // An empty optional means the controller has no answer for the action, and counts here as
        // not valid.
        return controller().validate(entry).value_or(false);
    }
    // The data of a sent command as text.
    static QString sentText(const KesTestRecordingBridge::Sent &sent) { return sent.data ? sent.data->description() : QString(); }

    class KesValidatedItemDouble final : public KesValidatedItem {
    public:
        explicit KesValidatedItemDouble(QString action) : m_action(std::move(action)) {}
        QString actionName() const override { return m_action; }

    private:
        QString m_action;
    };
};

} // namespace

TEST_F(KesUIControllerSymbolsTest, ChoosingASceneOfTheMenuActivatesTheSymbolToolForItsFullName)
{
    openQuietly(contextOf(kesJumpModel({}, {})));
    const std::unique_ptr<KesSymbolsMenu> menu(controller().menuOfSymbols());
    EXPECT_EQ(menu->thumbnailProvider(), controller().thumbnailProvider());
    EXPECT_EQ(menu->context(), controller().context());

    // The slash in "Buttons/Primary" makes a submenu: the part before it is the folder's title and
    // the part after it the item's, with a leading space that the folder does not have. The
    // command still has to carry the full name, as "Primary" alone would find no scene.
    QAction *folder = KesMenuItemWithTitle(*menu, QStringLiteral("Buttons"));
    ASSERT_TRUE(folder && folder->menu());
    QAction *primary = KesMenuItemWithTitle(*folder->menu(), QStringLiteral(" Primary"));
    ASSERT_TRUE(primary);
    KesMenuSendAction(*primary);
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ActivateSymbolTool});
    EXPECT_EQ(sentText(bridge->sent[0]), QStringLiteral("Buttons/Primary"));

    // The menu outlives nothing it needs: a second one answers the same way.
    bridge->sent.clear();
    const std::unique_ptr<KesSymbolsMenu> again(controller().menuOfSymbols());
    KesMenuSendAction(*KesMenuItemWithTitle(*again, QStringLiteral(" Card")));
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ActivateSymbolTool});
    EXPECT_EQ(sentText(bridge->sent[0]), QStringLiteral("Card"));
}

TEST_F(KesUIControllerSymbolsTest, TheJumpStartsFromTheFirstSelectedSymbolWhoseSceneIsLocal)
{
    // The rows name these by index: 0, 1 and 3 are symbols, 2 is the rectangle. For {0, 1} the
    // search meets "Nowhere" first, finds no such scene and goes on to "Card"; for {3, 1} it stops
    // at index 3, though index 1 comes earlier in the scene.
    const KesLayerArray layers = {kesJumpSymbol("Missing", "Nowhere"), kesJumpSymbol("ToCard", "Card"), layer(KesLayerKind_Rectangle, "Box"),
                                  kesJumpSymbol("ToButton", "Buttons/Primary")};
    const struct {
        const char *what;
        std::vector<int> selected;
        bool edited;
        bool foreign;
        const char *expected; // the layer's name, or nullptr
    } cases[] = {
        {"a symbol of a missing scene is passed over", {0, 1}, true, false, "ToCard"},
        {"the selection's own order counts", {3, 1}, true, false, "ToButton"},
        {"a selected rectangle is no symbol", {2}, true, false, nullptr},
        {"unselected symbols are not looked at", {}, true, false, nullptr},
        {"no edited scene", {}, false, false, nullptr},
        {"scenes supplied by another document are not local", {1, 3}, true, true, nullptr},
    };
    const auto foreign = std::make_shared<KesJumpForeignSymbols>();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const KesModelPtr m = kesJumpModel(layers, c.selected, c.edited);
        const KesContextPtr context =
            c.foreign ? KesContext::emptyContext()->replacingModel(m, KesModelSettings::modelSettings(), nullptr, nullptr, foreign) : contextOf(m);
        openQuietly(context);
        const KesLayerPtr found = controller().firstSymbolForJumpInSelection();
        EXPECT_EQ(found ? found->name() : QString(), c.expected ? QString::fromUtf8(c.expected) : QString());
        EXPECT_EQ(jumpValid(), c.expected != nullptr);
        // perform() answers true even with nothing to jump to: it tells that the action is the
        // controller's, and the empty bridge tells that no command came of it.
        ASSERT_TRUE(controller().perform(QStringLiteral("jumpToSymbolScene:"), nullptr));
        if (!c.expected) {
            EXPECT_TRUE(bridge->sent.empty());
            continue;
        }
        ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_PushJumpToScene});
        // What is sent is the name of the scene, not of the layer: "Card" for the layer "ToCard".
        EXPECT_EQ(sentText(bridge->sent[0]), *found->symbol()->sceneName());
    }
}
