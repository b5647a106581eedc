#pragma once
// Runs part of a test under a user's locale as Qt sees it (QLocale(), which
// the desktop's locale sets as a program starts) and puts the previous one
// back afterwards: a number field reads a decimal comma under a locale that
// writes one, whatever locale the suite runs under.

#include <QLocale>
#include <QString>

class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const char* name) : m_Previous(QLocale())
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~ScopedUserLocale() { QLocale::setDefault(m_Previous); }
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

private:
    QLocale m_Previous;
};
