#pragma once
// The editor the fill, stroke and shadow popovers open while no editor of
// their own is installed (KesInspectorStyleEditors): the colour editor over
// the first colour among the styles (a colour paint's colour, or the
// shadow's colour). A colour the designer picks replaces the colour of every
// colour-painted fill or stroke of the list (other paints stay), or the
// shadow's colour, and is reported as the new list, with the colour
// editor's tracking as its own.

#include "editors/KesColorEditorController.h"
#include "inspector/KesInspectorStyleEditor.h"

class KesInspectorColorStyleEditor final : public KesInspectorStyleEditor,
                                           public KesValueProviderEditorDelegate,
                                           public std::enable_shared_from_this<KesInspectorColorStyleEditor> {
public:
    static std::shared_ptr<KesInspectorColorStyleEditor> make();
    ~KesInspectorColorStyleEditor() override;

    void setStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context) override;
    void setDelegate(const std::shared_ptr<KesInspectorStyleEditorDelegate> &delegate) override { m_delegate = delegate; }
    bool isTracking() const override;
    QWidget *view() override;

    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override;
    const std::shared_ptr<KesColorEditorController> &colorEditor() const { return m_colorEditor; }

private:
    KesInspectorColorStyleEditor() = default;
    // The styles with the colour put in.
    KesInspectorStyleArray stylesWithColor(const KesValueProviderPtr &color) const;

    std::shared_ptr<KesColorEditorController> m_colorEditor;
    std::weak_ptr<KesInspectorStyleEditorDelegate> m_delegate;
    KesInspectorStyleArray m_styles;
};
