#pragma once
// The roles around the inspector's text view that the inspector adopts: the
// row label that lights up with the view, and whoever takes the text when an
// edit ends (the inspector box of a text argument).

class KesInspectorTextView;

// The label of the row a text view sits in: its mouse-over look follows the view's.
class KesInspectorMouseOverLabel {
public:
    virtual ~KesInspectorMouseOverLabel();
    virtual bool isMouseOver() const = 0;
    virtual void setIsMouseOver(bool mouseOver) = 0;
};

// Told when an edit of the text view ends (held weakly).
class KesInspectorTextViewChangeDelegate {
public:
    virtual ~KesInspectorTextViewChangeDelegate();
    virtual void didChangeValueOfInspectorTextView(KesInspectorTextView *textView) = 0;
};
