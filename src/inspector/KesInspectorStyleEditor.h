#pragma once
// The role of the editor a popover box shows below itself (the fill, the
// stroke or the shadow editor): made new each time the box prepares its
// popover, told the box as its delegate, asked for its view. It is given the
// selection's styles (the fills, the strokes, or the one shadow provider)
// with the box's context and reports each complete new list the designer
// makes; the box asks isTracking inside the report whether the step is an
// intermediate one of a drag. A gradient editor inside it also reports the
// stop it selects. An editor never writes the model.
//
// The makers are installed per popover (1 fill, 2 stroke, 3 shadow) by the
// composition root (installEditors puts in the adapters of the fill, stroke
// and shadow editors); a popover opened without one is a programming error.

#include "editor/KesContext.h"
#include "platform/core/KesObject.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class KesInspectorStyleEditor;

using KesInspectorStyleArray = std::vector<KesObjectPtr>;

class KesInspectorStyleEditorDelegate {
public:
    virtual ~KesInspectorStyleEditorDelegate();
    virtual void styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &styles) = 0;
    virtual void didUpdateSelectedGradientStop(std::size_t index) = 0;
};

class KesInspectorStyleEditor {
public:
    virtual ~KesInspectorStyleEditor();
    virtual void setStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context) = 0;
    virtual void setDelegate(const std::shared_ptr<KesInspectorStyleEditorDelegate> &delegate) = 0;
    virtual bool isTracking() const = 0;
    // The content of the popover; a KesAnimatedContentView publishes the
    // size it wants to the popover.
    virtual QWidget *view() = 0;
};
using KesInspectorStyleEditorPtr = std::shared_ptr<KesInspectorStyleEditor>;
using KesInspectorStyleEditorMaker = std::function<KesInspectorStyleEditorPtr()>;

class KesInspectorStyleEditors {
public:
    // nullptr removes the popover's maker.
    static void setMaker(long popoverAbility, KesInspectorStyleEditorMaker maker);
    // The installed maker, or nullptr.
    static KesInspectorStyleEditorMaker makerForPopover(long popoverAbility);
    // The fill, stroke and shadow editors' adapters for popovers 1, 2 and 3.
    static void installEditors();
};
