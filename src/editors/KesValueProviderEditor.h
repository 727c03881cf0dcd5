#pragma once
// The interface of every editor of one attribute value (a number, a string,
// a colour, a gradient, a shadow, an image): it is given a value provider
// and a context, shows the provider's value evaluated there, and reports
// each value the designer makes to its delegate. An editor never writes the
// model; whoever hosts it sends each report on as a command event, asking the
// editor's isTracking inside the report whether the step is an intermediate
// one of a continuous gesture. Also the gradient editors' stop-selection
// report. Delegates are held weakly.

#include "editor/KesContext.h"
#include "values/KesValueProvider.h"

#include <cstddef>
#include <memory>

class KesAnimatedContentView;
class KesValueProviderEditor;
class QWidget;

class KesValueProviderEditorDelegate {
public:
    virtual ~KesValueProviderEditorDelegate();
    // The designer made this value (a complete new value of the edited type).
    virtual void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) = 0;
};

class KesGradientEditorDelegate {
public:
    virtual ~KesGradientEditorDelegate();
    virtual void didUpdateSelectedGradientStop(std::size_t index) = 0;
};

class KesValueProviderEditor {
public:
    virtual ~KesValueProviderEditor();

    // The KesType the editor edits.
    virtual long valueType() const = 0;
    virtual void setValueProvider(const KesValueProviderPtr &provider, const KesContextPtr &context) = 0;
    virtual KesContextPtr context() const = 0;
    virtual KesValueProviderPtr valueProvider() const = 0;
    // YES during a continuous gesture (a drag of a number, a ramp, a slider).
    virtual bool isTracking() const = 0;
    virtual std::shared_ptr<KesValueProviderEditorDelegate> delegate() const = 0;
    virtual void setDelegate(const std::shared_ptr<KesValueProviderEditorDelegate> &delegate) = 0;
    // The root view, which publishes the size the editor wants.
    virtual KesAnimatedContentView *view() = 0;
    // The view that takes the keyboard when the editor opens, or none.
    virtual QWidget *firstResponderView() = 0;
};
using KesValueProviderEditorPtr = std::shared_ptr<KesValueProviderEditor>;
