#pragma once
// What an axis layout asks of the context it is evaluated in: whether the
// layout belongs to a layer of the context's model, the dimension that the
// parent of that layer offers its sublayers along the layout's axis, and the
// evaluation context in which the layout's value providers are read. The
// evaluation context of a model implements it (usually answering itself for
// the last); layouts never build one.

class KesAxisLayout;
class KesEvaluationContext;

class KesLayoutContext {
public:
    virtual ~KesLayoutContext() = default;
    // YES when the layout belongs to a layer of this context's model.
    virtual bool isValidForAxisLayout(const KesAxisLayout *layout) const = 0;
    // The parent's width (axis X) or height (axis Y) for sublayers; 0 for the
    // layouts of a scene's root layer, which has no parent layer.
    virtual double parentDimensionForAxisLayout(const KesAxisLayout *layout) const = 0;
    // Where the layout's providers are evaluated (nil is allowed).
    virtual const KesEvaluationContext *evaluationContext() const = 0;
};
