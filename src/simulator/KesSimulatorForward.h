/*
 * Settles which objects are shared for change and which are read-only: running states, overrides
 * and samples are handed out as pointers to const, while simulators, units, dirty states, scene
 * builders and interactors stay mutable. The classes are incomplete here, so code that uses their
 * members must include their own headers.
 */
#pragma once
// The pointer aliases of the prototype engine's classes, so that a header can
// name them without including one another.

#include <memory>

class KesSimulator;
class KesSimulationUnit;
class KesSimulationUnitState;
class KesSimulationUnitDirtyState;
class KesSimulationUnitRunningState;
class KesSimulationOverride;
class KesSimulationSceneBuilder;
class KesSimulationInteractor;
// Declared here so that the sample alias below needs no export header.
class KesVideoRendererSample;
using KesSimulatorSample = KesVideoRendererSample;
class KesSimulatorFrameView;

using KesSimulatorPtr = std::shared_ptr<KesSimulator>;
using KesSimulationUnitPtr = std::shared_ptr<KesSimulationUnit>;
using KesSimulationUnitWeakPtr = std::weak_ptr<KesSimulationUnit>;
using KesSimulationUnitDirtyStatePtr = std::shared_ptr<KesSimulationUnitDirtyState>;
using KesSimulationUnitRunningStatePtr = std::shared_ptr<const KesSimulationUnitRunningState>;
using KesSimulationOverridePtr = std::shared_ptr<const KesSimulationOverride>;
using KesSimulationSceneBuilderPtr = std::shared_ptr<KesSimulationSceneBuilder>;
using KesSimulationInteractorPtr = std::shared_ptr<KesSimulationInteractor>;
using KesSimulatorSamplePtr = std::shared_ptr<const KesSimulatorSample>;
