/*
 * Lets a header name points, contours and paths without their definitions; the objects are const,
 * so no holder can alter a shared one through these pointers.
 */
#pragma once
// The shared-pointer names of the bezier path model.

#include "foundation/KesIdentitySet.h"

#include <memory>
#include <vector>

class KesPathPoint;
class KesPathContour;
class KesPath;
using KesPathPointPtr = std::shared_ptr<const KesPathPoint>;
using KesPathContourPtr = std::shared_ptr<const KesPathContour>;
using KesPathPtr = std::shared_ptr<const KesPath>;
using KesPathPointArray = std::vector<KesPathPointPtr>;
using KesPathContourArray = std::vector<KesPathContourPtr>;
using KesPathPointSet = KesIdentitySet<KesPathPoint>;
using KesPathContourSet = KesIdentitySet<KesPathContour>;
