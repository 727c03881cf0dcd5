#include "app/KesLaunchEnvironment.h"

#include <QtCore/QLocale>

namespace {

// Not yet the desktop: no screens and the light style.
class KesLaunchEnvironmentStub final : public KesLaunchEnvironment {
public:
    QStringList screenSizes() const override { return {}; }
    QString interfaceStyle() const override { return QStringLiteral("Light"); }
};

} // namespace

std::shared_ptr<KesLaunchEnvironment> KesLaunchEnvironment::builtIn()
{
    return std::make_shared<KesLaunchEnvironmentStub>();
}

QString KesLaunchSizeString(const QSizeF &size)
{
    const QLocale c = QLocale::c();
    return QStringLiteral("{%1, %2}").arg(c.toString(size.width(), 'g', 17), c.toString(size.height(), 'g', 17));
}

QString KesInterfaceStyleForColorScheme(const QVariant &reply)
{
    return reply.toUInt() == 1 ? QStringLiteral("Dark") : QStringLiteral("Light");
}
