/*
 * Forward declarations let headers hold these pointers without the full classes; only
 * KesContentObjectPtr allows changes to its object.
 */
#pragma once
// The document model's shared-pointer aliases.

#include <memory>

class KesVariable;
class KesLibrary;
class KesAnimationGroup;
class KesContentObject;
using KesVariablePtr = std::shared_ptr<const KesVariable>;
using KesLibraryPtr = std::shared_ptr<const KesLibrary>;
using KesAnimationGroupPtr = std::shared_ptr<const KesAnimationGroup>;
using KesContentObjectPtr = std::shared_ptr<KesContentObject>;
