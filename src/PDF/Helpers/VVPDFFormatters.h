#pragma once
// The description formatters of the PDF library (layer and operator
// descriptions in logs): numbers as "%g" with a negative zero printed as 0,
// pairs in braces, transforms decomposed into rotation, scale and
// translation, shadows by their colour's natural name.

#include "platform/core/KesObject.h"
#include "platform/geometry/CGAffineTransform.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/graphics/NSShadow.h"

#include <QtCore/QStringList>
#include <optional>

QString VVJoinStrings(const QStringList &strings, const QString &separator);
QString VVStringFromNumber(double value);
// Radians, written in degrees with "°".
QString VVStringFromAngle(double radians);
// "{" first unit ", " second unit "}"; a missing string or unit is "".
QString VVStringFromPair(const std::optional<QString> &first, const std::optional<QString> &second,
                         const std::optional<QString> &unit);
QString VVStringFromPoint(double x, double y);
QString VVStringFromSize(double width, double height);
QString VVStringFromScale(double x, double y);
QString VVStringFromRect(const cg::Rect &rect);
QString VVStringFromTransform(const cg::AffineTransform &transform);
// Between “ and ”; nothing between them for none.
QString VVQuotedString(const std::optional<QString> &string);
// "[invalid encoding]" for −1, else the platform's name of the encoding and " encoding".
QString VVStringFromEncoding(long encoding);
QString VVStringFromShadow(const ns::Shadow &shadow);
// Both the same object (both nil included); NO when only the first is nil;
// otherwise the second's isEqual with the first.
bool VVObjectsEqual(const KesObject *a, const KesObject *b);
