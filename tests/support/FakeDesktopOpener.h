#pragma once
// The desktop's opener as the tests of an opening give it: "xdg-open" in a
// folder of the test's own, which the test puts first on the PATH. It
// writes the count of its arguments and the first of them to "args" beside
// it, then runs the test's script, whose status is the opener's.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <utility>

class FakeDesktopOpener {
public:
    // folder: the test's own, made where missing.
    explicit FakeDesktopOpener(QString folder) : m_Folder(std::move(folder)) { QDir().mkpath(m_Folder); }

    const QString& Folder() const { return m_Folder; }
    QString Opener() const { return m_Folder + QStringLiteral("/xdg-open"); }

    // The opener running body under interpreter, the arguments of an
    // earlier one gone; false where it could not be written.
    bool Write(const QString& body, const QString& interpreter = QStringLiteral("/bin/sh")) const
    {
        Remove();
        QFile script(Opener());
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(QStringLiteral("#!%1\nprintf '%s\\n' \"$#\" \"$1\" > '%2'\n%3\n")
                         .arg(interpreter, ArgsFile(), body)
                         .toLocal8Bit());
        script.close();
        return script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // No opener in the folder, nor arguments of one.
    void Remove() const
    {
        QFile::remove(Opener());
        QFile::remove(ArgsFile());
    }
    // The arguments the opener was given: their count, then the first; none
    // where it did not run.
    QStringList Arguments() const
    {
        QFile args(ArgsFile());
        if (!args.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(args.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString ArgsFile() const { return m_Folder + QStringLiteral("/args"); }

    QString m_Folder;
};
