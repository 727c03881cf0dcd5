/*
 * Shows whichever editor fits the value type of the provider it is given, one at a time, inside a
 * root view of its own. A provider of the same type goes to the editor already there; another type
 * makes a new editor, which replaces the old one and its view. This object is the delegate of both
 * the inner editor and its view: it passes value and gradient stop changes on to its own delegate
 * and turns size changes into the size of the root and the popover.
 */
#include "editors/KesUniversalValueProviderEditor.h"

#include "editors/KesEditorLayouts.h"
#include "editors/KesNumberEditorController.h"

#include "platform/core/KesAssert.h"

namespace {

struct KesEditorOfType {
    QString className;
    QString resourceName;
};

// The table of the six value types (type 1 without overrides is the variant).
KesEditorOfType kesEditorOfType(long type, bool allowOverrides)
{
    switch (type) {
    case KesTypeNumber:
        // Both number classes share one resource; only the class name depends on the flag.
        return {allowOverrides ? QStringLiteral("KesNumberEditorController") : QStringLiteral("KesNumberEditorWithoutOverridesController"),
                QStringLiteral("KesNumberEditorController")};
    case KesTypeString: return {QStringLiteral("KesStringEditorController"), QStringLiteral("KesStringEditorController")};
    case KesTypeColor: return {QStringLiteral("KesColorEditorController"), QStringLiteral("KesColorEditorController")};
    case KesTypeGradient: return {QStringLiteral("KesGradientEditorController"), QStringLiteral("KesGradientEditorController")};
    case KesTypeShadow: return {QStringLiteral("KesShadowEditorController"), QStringLiteral("KesShadowEditorController")};
    case KesTypeImage: return {QStringLiteral("KesImageEditorController"), QStringLiteral("KesImageEditorController")};
    // Empty names; setValueProvider asserts the range before it looks a type up.
    default: return {};
    }
}

} // namespace

// hostEditor calls shared_from_this(), which needs the object to be owned by a shared pointer
// already.
std::shared_ptr<KesUniversalValueProviderEditor> KesUniversalValueProviderEditor::make()
{
    return std::shared_ptr<KesUniversalValueProviderEditor>(new KesUniversalValueProviderEditor());
}

KesUniversalValueProviderEditor::~KesUniversalValueProviderEditor() = default;

QWidget *KesUniversalValueProviderEditor::loadView()
{
    auto *root = new KesAnimatedContentView();
    root->setObjectName(QStringLiteral("KesUniversalValueProviderEditor"));
    return root;
}

KesAnimatedContentView *KesUniversalValueProviderEditor::view()
{
    return static_cast<KesAnimatedContentView *>(KesViewController::view());
}

// Until a first provider is set there is no editor, and these five answer 0, null or false.
long KesUniversalValueProviderEditor::valueType() const { return m_editor ? m_editor->valueType() : 0; }
KesContextPtr KesUniversalValueProviderEditor::context() const { return m_editor ? m_editor->context() : nullptr; }
KesValueProviderPtr KesUniversalValueProviderEditor::valueProvider() const { return m_editor ? m_editor->valueProvider() : nullptr; }
bool KesUniversalValueProviderEditor::isTracking() const { return m_editor && m_editor->isTracking(); }
QWidget *KesUniversalValueProviderEditor::firstResponderView() { return m_editor ? m_editor->firstResponderView() : nullptr; }

void KesUniversalValueProviderEditor::setDelegate(const std::shared_ptr<KesValueProviderEditorDelegate> &delegate)
{
    m_delegate = delegate;
    // Null when the delegate does not implement the gradient interface; stop changes are then
    // dropped.
    m_gradientDelegate = std::dynamic_pointer_cast<KesGradientEditorDelegate>(delegate);
}

void KesUniversalValueProviderEditor::setValueProvider(const KesValueProviderPtr &provider, const KesContextPtr &context)
{
    setValueProvider(provider, true, context);
}

void KesUniversalValueProviderEditor::setValueProvider(const KesValueProviderPtr &provider, bool allowOverrides, KesAttributeKind kind,
                                                       const KesContextPtr &context)
{
    setValueProvider(provider, allowOverrides, context);
    // Comes after the provider is set, since that call may have just made the editor. When the
    // editor is not a number editor the cast gives null and the kind is ignored.
    if (auto *number = dynamic_cast<KesNumberEditorController *>(m_editor.get())) number->setAttributeKind(kind);
}

void KesUniversalValueProviderEditor::setValueProvider(const KesValueProviderPtr &provider, bool allowOverrides, const KesContextPtr &context)
{
    KES_ASSERT(provider != nullptr);
    const long type = provider->type();
    if (m_editor && m_editor->valueType() == type) {
        m_editor->setValueProvider(provider, context);
        return;
    }
    KES_ASSERT(type >= KesTypeNumber && type <= KesTypeImage, "Invalid value provider type: %ld", type);
    const KesEditorOfType row = kesEditorOfType(type, allowOverrides);
    hostEditor(KesEditorLayouts::makeEditor(row.resourceName, row.className));
    m_editor->setValueProvider(provider, context);
    KesAnimatedContentView *editorView = m_editor->view();
    // Applies the new editor's size at once instead of waiting for its view to report a change.
    animatedContentViewDidChangeDesiredSize(editorView, editorView->desiredSize());
}

void KesUniversalValueProviderEditor::hostEditor(const KesValueProviderEditorPtr &editor)
{
    KesAnimatedContentView *root = view();
    // Keeps the replaced editor alive until this method returns, since its view is still taken
    // down below.
    const KesValueProviderEditorPtr previous = m_editor;
    m_editor = editor;
    const std::shared_ptr<KesUniversalValueProviderEditor> self = shared_from_this();
    m_editor->setDelegate(self);
    KesAnimatedContentView *editorView = m_editor->view();
    editorView->setDelegate(self);
    if (previous) {
        KesAnimatedContentView *old = previous->view();
        // Cleared first, so that a late size change of the old view cannot resize the root that
        // now holds its successor.
        old->setDelegate(nullptr);
        old->hide();
        // Deletion waits for the event loop, so code of the old view that is still on the call
        // stack can finish.
        old->deleteLater();
        old->setParent(nullptr);
    }
    editorView->setParent(root);
    editorView->move(0, 0);
    // In Qt, setParent leaves a widget hidden, so it has to be shown explicitly.
    editorView->show();
}

void KesUniversalValueProviderEditor::valueProviderEditorDidUpdateProvider(KesValueProviderEditor *, const KesValueProviderPtr &provider)
{
    // Passes this instead of the inner editor, so the delegate sees one constant sender while
    // inner editors are swapped.
    if (const std::shared_ptr<KesValueProviderEditorDelegate> receiver = delegate()) receiver->valueProviderEditorDidUpdateProvider(this, provider);
}

void KesUniversalValueProviderEditor::didUpdateSelectedGradientStop(std::size_t index)
{
    if (const std::shared_ptr<KesGradientEditorDelegate> receiver = m_gradientDelegate.lock()) receiver->didUpdateSelectedGradientStop(index);
}

void KesUniversalValueProviderEditor::animatedContentViewDidChangeDesiredSize(KesAnimatedContentView *, cg::Size size)
{
    if (const std::shared_ptr<KesPlatformPopover> shown = popover()) shown->setContentSize(size);
    KesAnimatedContentView *root = view();
    // Rounded to whole pixels, so 146.5 becomes 147, while the popover above gets the unrounded
    // size. The root sits at the origin, so its geometry also fits the editor view inside it.
    root->setGeometry(0, 0, int(std::lround(size.width)), int(std::lround(size.height)));
    if (m_editor) m_editor->view()->setGeometry(root->geometry());
}
