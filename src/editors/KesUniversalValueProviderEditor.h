#pragma once
// The editor that hosts the editor fitting a value's type, sizes itself and
// its popover to it, and passes its reports on with itself as the editor (so
// the receiver reads tracking through it). Types and editors:
//   1 KesNumberEditorController with overrides allowed, else
//     KesNumberEditorWithoutOverridesController ("KesNumberEditorController"
//     for both); 2 KesStringEditorController; 3 KesColorEditorController;
//   4 KesGradientEditorController; 5 KesShadowEditorController;
//   6 KesImageEditorController, each from the layout of its class name.
// A value of the hosted editor's type goes to that editor, whatever
// allowOverrides says now; another type replaces it (its view goes). A type
// outside 1 … 6 fails "Invalid value provider type: %ld". Without a hosted
// editor the queries answer 0, nil, nil, NO and nil. Main thread only.

#include "editors/KesValueProviderEditor.h"

#include "animation/KesAttributeKind.h"
#include "controls/containers/KesAnimatedContentView.h"
#include "controls/containers/KesViewController.h"
#include "platform/ui/KesPlatformPopover.h"

#include <QtCore/QPointer>

class KesUniversalValueProviderEditor final : public KesViewController,
                                              public KesValueProviderEditor,
                                              public KesValueProviderEditorDelegate,
                                              public KesGradientEditorDelegate,
                                              public KesAnimatedContentViewDelegate,
                                              public KesPopoverContentViewController,
                                              public std::enable_shared_from_this<KesUniversalValueProviderEditor> {
public:
    // Made from the layout "KesUniversalValueProviderEditor".
    static std::shared_ptr<KesUniversalValueProviderEditor> make();
    ~KesUniversalValueProviderEditor() override;

    // ---- the hosted editor's answers
    long valueType() const override;
    KesContextPtr context() const override;
    KesValueProviderPtr valueProvider() const override;
    bool isTracking() const override;
    QWidget *firstResponderView() override;
    const KesValueProviderEditorPtr &editor() const { return m_editor; }

    // setValueProvider(provider, allowOverrides YES, context).
    void setValueProvider(const KesValueProviderPtr &provider, const KesContextPtr &context) override;
    void setValueProvider(const KesValueProviderPtr &provider, bool allowOverrides, const KesContextPtr &context);
    // Then the kind reaches a hosted number editor; other editors ignore it.
    void setValueProvider(const KesValueProviderPtr &provider, bool allowOverrides, KesAttributeKind kind, const KesContextPtr &context);

    // Weak: an object that hears both kinds of report (the popover).
    template <class D>
    void setDelegate(const std::shared_ptr<D> &delegate)
    {
        m_delegate = std::static_pointer_cast<KesValueProviderEditorDelegate>(delegate);
        m_gradientDelegate = std::static_pointer_cast<KesGradientEditorDelegate>(delegate);
    }
    std::shared_ptr<KesValueProviderEditorDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesValueProviderEditorDelegate> &delegate) override;
    // Weak: the popover that shows it.
    std::shared_ptr<KesPlatformPopover> popover() const { return m_popover.lock(); }
    void setPopover(const std::shared_ptr<KesPlatformPopover> &popover) { m_popover = popover; }

    KesAnimatedContentView *view() override;
    QWidget *popoverContentView() override { return view(); }

    // ---- reports of the hosted editor and its view
    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;
    void animatedContentViewDidChangeDesiredSize(KesAnimatedContentView *view, cg::Size size) override;

protected:
    QWidget *loadView() override;

private:
    KesUniversalValueProviderEditor() = default;
    void hostEditor(const KesValueProviderEditorPtr &editor);

    std::weak_ptr<KesValueProviderEditorDelegate> m_delegate;
    std::weak_ptr<KesGradientEditorDelegate> m_gradientDelegate;
    std::weak_ptr<KesPlatformPopover> m_popover;
    KesValueProviderEditorPtr m_editor;
};
