#pragma once
// The values a sample button can show side by side: colours, gradients,
// images and shadows, and the null object standing for a layer without a
// value. The marker has no methods of its own; a sample must also answer
// animation equality, which every one of these does. The platform's null
// object cannot take a base class of ours, so conformance is answered here
// by class rather than through inheritance.

#include "platform/core/KesObject.h"

#include <QtCore/QString>

// The marker's name, as conformance failures name it.
inline const QString KesSampleButtonSamplableName = QStringLiteral("KesSampleButtonSamplable");

// YES for KesColor, KesGradient, KesImage, KesShadow and the null object; NO for nil and anything else.
bool KesConformsToSampleButtonSamplable(const KesObject *object);
