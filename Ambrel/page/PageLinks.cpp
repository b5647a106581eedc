#include "PageLinks.h"

QString LinkNotFollowedText(const QUrl& page, const QUrl& target)
{
    if (target.isLocalFile()) {
        if (page.isLocalFile())
            return {};
        return QStringLiteral("A page from the network cannot open a file of this computer:\n\n%1")
            .arg(target.toLocalFile());
    }
    // QUrl keeps a scheme in lower case; none is a name of the page's own place.
    const QString scheme = target.scheme();
    if (scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return {};
    return QStringLiteral("Addresses of this kind (%1:) cannot be opened here:\n\n%2").arg(scheme, target.toString());
}
