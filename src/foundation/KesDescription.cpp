#include "foundation/KesDescription.h"

#include "platform/core/NSScalars.h"

#include <QtCore/QStringList>

namespace {

QString describeComponent(const KesObjectPtr &component)
{
    if (!component) return QStringLiteral("nil");
    if (ns::isNull(component)) return QStringLiteral("NSNull");
    return component->description();
}

QString indented(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    return out;
}

} // namespace

QString KesDescription::descriptionOfObject(const KesObject *object, const std::vector<KesObjectPtr> &components, bool multiline)
{
    if (!object) return QStringLiteral("nil");
    QString out = object->className() + QStringLiteral(":") + QString::asprintf("%p", static_cast<const void *>(object)) + QLatin1Char(' ');
    if (!multiline) return out + QLatin1Char('{') + descriptionOfComponents(components) + QLatin1Char('}');
    out += QLatin1Char('{');
    for (const auto &c : components) out += QStringLiteral("\n    ") + indented(describeComponent(c));
    out += components.empty() ? QStringLiteral("}") : QStringLiteral("\n}");
    return out;
}

QString KesDescription::descriptionOfComponents(const std::vector<KesObjectPtr> &components)
{
    QStringList parts;
    for (const auto &c : components) parts << describeComponent(c);
    return parts.join(QStringLiteral(", "));
}
