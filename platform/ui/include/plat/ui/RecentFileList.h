#pragma once
// The class library's recent-file list: a fixed number of paths, the most
// recent first, shown as numbered commands (ID_FILE_MRU_FIRST + index) in
// the File menu.

#include <QString>
#include <QStringList>

namespace plat::ui {

class RecentFileList {
public:
    explicit RecentFileList(int size);

    int size() const { return m_size; }
    int count() const { return static_cast<int>(m_paths.size()); }
    // Empty when index is out of range.
    QString entry(int index) const;
    const QStringList& entries() const { return m_paths; }

    // Puts path first; an equal path already listed moves to the front, and
    // the last entry drops off a full list. Paths are compared exactly
    // (Linux file names are case-sensitive). An empty path is ignored.
    void add(const QString& path);
    // Removes one entry; out of range does nothing.
    void remove(int index);
    void clear() { m_paths.clear(); }

    // "&1 /home/user/net.nt2": the menu text of entry index.
    QString menuText(int index) const;

private:
    int m_size;
    QStringList m_paths;
};

}  // namespace plat::ui
