#include "plat/ui/RecentFileList.h"

#include <QDir>

namespace plat::ui {

RecentFileList::RecentFileList(int size) : m_size(size > 0 ? size : 1) {}

QString RecentFileList::entry(int index) const
{
    return index >= 0 && index < m_paths.size() ? m_paths[index] : QString();
}

void RecentFileList::add(const QString& path)
{
    if (path.isEmpty())
        return;
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > m_size)
        m_paths.removeLast();
}

void RecentFileList::remove(int index)
{
    if (index >= 0 && index < m_paths.size())
        m_paths.removeAt(index);
}

QString RecentFileList::menuText(int index) const
{
    QString path = QDir::toNativeSeparators(entry(index));
    path.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(path);
}

}  // namespace plat::ui
