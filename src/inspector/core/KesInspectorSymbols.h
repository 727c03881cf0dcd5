#pragma once
// What the symbol-scene and symbol-layer boxes show, without a view:
// whether the selected scenes can be used as symbols (a tri-state: none,
// off, on, mixed), the content modes of the selected instances (distinct,
// in order), the symbol scene names they show (distinct, in order, those
// without a name skipped), and the one name the symbol pop-up shows: the
// first that names an existing scene, else the first.

#include "foundation/KesTriState.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class KesInspectorSymbols {
public:
    static KesTriState usableAsSymbol(const KesModel &model);
    static std::vector<std::int64_t> contentModes(const KesLayerArray &layers);
    static QStringList sceneNamesOfSelectedSymbols(const KesLayerArray &layers);
    static std::optional<QString> displayedSceneName(const QStringList &names, const KesModel &model);
};
