#pragma once
// The image data a model's scenes hold (their layers' fills and strokes and
// each scene's library), which the canvas's GPU renderer keeps textures of.
// Each layer's tree is remembered by the layer object it was read from, so
// that after an edit only the layers the edit made anew are read again: a
// moved layer costs its own parts and a look-up for each of its siblings
// and those of its parents, not a walk of the whole model.

#include "model/KesModel.h"

#include <QtCore/QByteArray>

#include <memory>
#include <unordered_map>
#include <vector>

class KesCanvasImageData {
public:
    // The image data of every scene of the model, in the model's order, one
    // entry per use (a picture used twice is listed twice).
    std::vector<QByteArray> imageDataOfModel(const KesModel &model);

private:
    struct Entry {
        std::shared_ptr<const void> object; // held, so that its address names it alone
        std::vector<QByteArray> data;
    };
    using Entries = std::unordered_map<const void *, Entry>;
    const std::vector<QByteArray> &dataOfLayerTree(const KesLayerPtr &layer, Entries &next);

    Entries m_entries;
};
