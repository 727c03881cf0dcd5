#pragma once
// While one lives on this thread, a layer navigator asked which of its
// sublayers lies under a point answers a question it was just asked with the
// same answer: the same layer at the same place (every navigated object up
// to the model the same), the same point, flatness and preference, in the
// same context. The commands a press runs one after the other (the scene's,
// then the layer's) ask it of thousands of cards once. The memo keeps the
// context and the navigators it answered for alive, so no address is taken
// for another's while it lives; a context not held by a shared pointer is
// never remembered.

#include "navigators/KesNavigator.h"

#include <memory>

class KesLayerNavigator;

class KesSublayerHitMemo {
public:
    KesSublayerHitMemo();
    ~KesSublayerHitMemo();
    KesSublayerHitMemo(const KesSublayerHitMemo &) = delete;
    KesSublayerHitMemo &operator=(const KesSublayerHitMemo &) = delete;

    // The innermost memo of this thread, or nullptr.
    static KesSublayerHitMemo *current();

    struct Question {
        std::shared_ptr<const KesNavigator> navigator;
        std::shared_ptr<const void> context;
        double x = 0, y = 0, z = 0, flatness = 0;
        bool preferSelection = false;
    };
    // The answer remembered for a question equal to this one (found true), else found false.
    std::shared_ptr<const KesLayerNavigator> answer(const Question &question, bool &found) const;
    void remember(Question question, std::shared_ptr<const KesLayerNavigator> answer);

private:
    KesSublayerHitMemo *m_outer;
    bool m_has = false;
    Question m_question;
    std::shared_ptr<const KesLayerNavigator> m_answer;
};

// While one lives on this thread, a layer navigator asked which of its
// sublayers lies under a point makes a navigator for every sublayer above the
// hit and tests it in full, none ruled out first by the boxes and stroke
// reach its test would reject on: the walk the quick answer is compared with.
class KesSublayerHitFullWalk {
public:
    KesSublayerHitFullWalk();
    ~KesSublayerHitFullWalk();
    KesSublayerHitFullWalk(const KesSublayerHitFullWalk &) = delete;
    KesSublayerHitFullWalk &operator=(const KesSublayerHitFullWalk &) = delete;

    static bool active();
};
