#include "timelines/core/gizmos/KesTimelineCALayer.h"
