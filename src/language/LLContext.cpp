/*
 * Turns type codes into the words that error messages quote. The article form builds on the plain
 * name, so a new type needs its name only in the switch.
 */
#include "language/LLContext.h"

#include "platform/core/KesFormat.h"

QString LLTypeName(long type)
{
    switch (type) {
    case LLTypeUnknown: return QStringLiteral("Unknown");
    case LLTypeNumber: return QStringLiteral("Number");
    case LLTypeString: return QStringLiteral("String");
    case LLTypeBoolean: return QStringLiteral("Boolean");
    case LLTypeColor: return QStringLiteral("Color");
    case LLTypeGradient: return QStringLiteral("Gradient");
    case LLTypeShadow: return QStringLiteral("Shadow");
    case LLTypeImage: return QStringLiteral("Image");
    case LLTypePoint: return QStringLiteral("Point");
    case LLTypeRectangle: return QStringLiteral("Rectangle");
    case LLTypeSize: return QStringLiteral("Size");
    case LLTypeLayer: return QStringLiteral("Layer");
    case LLTypeScene: return QStringLiteral("Scene");
    // The parameter is a long, so a code without a case lands here instead of failing.
    default: return QStringLiteral("!ErrorType!");
    }
}

QString LLTypeNameWithArticle(long type)
{
    // The article is chosen by type code, not by the name's first letter.
    return KesFormat(type == LLTypeImage ? "an %@" : "a %@", LLTypeName(type));
}
