#pragma once
// The one-layer change the "after one layer moved" benchmarks make: in a
// scene of cards under its root, one card's first child moves to x = 6, so
// every program compares the same kind of edit. The card is the middle one,
// or the one the caller names when that lies before it (a program that
// draws only the scene's visible part names one inside it, so that the
// move changes a pixel).

#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <algorithm>

inline KesModelPtr kesBenchWithOneLayerMoved(const KesModelPtr &model, std::size_t cardIndex = std::size_t(-1))
{
    const KesScenePtr &scene = model->scenes().front();
    KesLayerArray cards = scene->rootLayer()->sublayers();
    KesLayerPtr &card = cards[std::min(cardIndex, cards.size() / 2)];
    KesLayerArray children = card->sublayers();
    auto moved = ns::MutableDictionary::dictionary();
    moved->setObject(KesNumber::numberWithValue(6), QStringLiteral("left"));
    children.front() = children.front()->changingAttributes(moved);
    card = card->replacingSublayers(children);
    return model->replacingScenes({scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(cards))});
}
