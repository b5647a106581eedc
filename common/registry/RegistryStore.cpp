#include "RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace {

constexpr char kDword[] = "dword:";
constexpr char kBinary[] = "hex:";
constexpr char kMultiString[] = "hex(7):";

QString findNoCase(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

QStringList splitPath(std::string_view subkey)
{
    QStringList parts;
    for (const QString& p : QString::fromUtf8(subkey.data(), static_cast<qsizetype>(subkey.size()))
                                .split(QRegularExpression(QStringLiteral("[\\\\/]"))))
        if (!p.isEmpty())
            parts << p;
    return parts;
}

// QSettings meets an access error as it starts or reads where the file
// cannot be read, but also where a change another object of the same file
// made and the file refused is still waiting to be written: such a file
// reads as it holds.
bool Unreadable(const QSettings& settings)
{
    if (settings.status() != QSettings::AccessError)
        return false;
    QFile file(settings.fileName());
    return !file.open(QIODevice::ReadOnly);
}

}  // namespace

RegistryStore::RegistryStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

RegistryStore::~RegistryStore() = default;

std::unique_ptr<RegistryStore> RegistryStore::open(RegistryRoot root, std::string_view subkey, bool create)
{
    const QStringList parts = splitPath(subkey);
    if (root != RegistryRoot::CurrentUser || parts.size() < 3
        || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return nullptr;

    QString organisation = parts[1];
    QString application = parts[2];
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                                application);
    if (!QFileInfo::exists(settings->fileName())) {
        // Registry paths are not case-sensitive; file names are. A file
        // made under another spelling of the same path is that key.
        const QFileInfo info(settings->fileName());
        const QDir organisationDir = info.dir();
        QDir baseDir = organisationDir;
        baseDir.cdUp();
        const QString storedOrganisation =
            findNoCase(baseDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot), organisationDir.dirName());
        if (!storedOrganisation.isEmpty()) {
            const QString suffix = info.fileName().mid(application.size());  // ".conf"
            const QString storedFile = findNoCase(QDir(baseDir.filePath(storedOrganisation)).entryList(QDir::Files),
                                                  application + suffix);
            if (!storedFile.isEmpty()) {
                organisation = storedOrganisation;
                application = storedFile.chopped(suffix.size());
                settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                                       application);
            }
        }
    }
    const QString fileName = settings->fileName();
    if (!QFileInfo::exists(fileName)) {
        if (!create)
            return nullptr;
        // QSettings writes a file only once it holds a value; the key must
        // exist from now on, so the file is made at once.
        QFile file(fileName);
        if (!QDir().mkpath(QFileInfo(fileName).absolutePath()) || !file.open(QIODevice::WriteOnly))
            return nullptr;
    }
    if (Unreadable(*settings))
        return nullptr;

    // Groups are found without regard to case, as registry keys are; a
    // group that is missing is made with the first value written to it.
    for (qsizetype i = 3; i < parts.size(); ++i) {
        QString stored = findNoCase(settings->childGroups(), parts[i]);
        if (stored.isEmpty() && !create)
            return nullptr;
        settings->beginGroup(stored.isEmpty() ? parts[i] : stored);
    }
    return std::unique_ptr<RegistryStore>(new RegistryStore(std::move(settings)));
}

bool RegistryStore::values(std::vector<Value>& out) const
{
    if (Unreadable(*m_settings))
        return false;
    for (const QString& key : m_settings->childKeys()) {
        const QVariant v = m_settings->value(key);
        Value value{key.toStdString(), REG_NONE, {}};
        if (v.typeId() == QMetaType::QString) {
            value.type = REG_SZ;
            value.data = v.toString().toStdString();
        } else if (v.typeId() == QMetaType::QStringList) {
            // A hand-edited text with unquoted commas reads back as a list.
            value.type = REG_SZ;
            value.data = v.toStringList().join(QStringLiteral(", ")).toStdString();
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            if (bytes.startsWith(kDword)) {
                bool ok = false;
                const QByteArray digits = bytes.mid(sizeof kDword - 1);
                const std::uint32_t dword = digits.toUInt(&ok, 16);
                if (!ok || digits.size() != 8)
                    continue;
                value.type = REG_DWORD;
                for (int i = 0; i < 4; ++i)
                    value.data += static_cast<char>((dword >> (8 * i)) & 0xFF);
            } else if (bytes.startsWith(kMultiString)) {
                value.type = REG_MULTI_SZ;
                value.data = bytes.mid(sizeof kMultiString - 1).toStdString();
            } else if (bytes.startsWith(kBinary)) {
                value.type = REG_BINARY;
                value.data = bytes.mid(sizeof kBinary - 1).toStdString();
            } else {
                continue;
            }
        } else {
            continue;
        }
        out.push_back(std::move(value));
    }
    return true;
}

std::vector<std::string> RegistryStore::names() const
{
    std::vector<std::string> out;
    for (const QString& key : m_settings->childKeys())
        out.push_back(key.toStdString());
    return out;
}

bool RegistryStore::remove(const std::string& name)
{
    const QString stored = findNoCase(m_settings->childKeys(), QString::fromStdString(name));
    if (stored.isEmpty())
        return true;
    const QVariant before = m_settings->value(stored);
    m_settings->remove(stored);
    return syncOrUndo(stored, before);
}

bool RegistryStore::write(const std::string& name, std::uint32_t type, const void* data, std::size_t size)
{
    QString key = QString::fromStdString(name);
    // A separator would make QSettings store the value in a group.
    if (key.contains(u'/') || key.contains(u'\\'))
        return false;
    const QString stored = findNoCase(m_settings->childKeys(), key);
    if (!stored.isEmpty())
        key = stored;

    const char* bytes = static_cast<const char*>(data);
    const auto count = static_cast<qsizetype>(size);
    QVariant value;
    switch (type) {
    case REG_SZ:
        value = QString::fromUtf8(bytes, count);
        break;
    case REG_DWORD: {
        std::uint32_t dword = 0;
        for (std::size_t i = 0; i < 4 && i < size; ++i)
            dword |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
        value = QByteArray(kDword) + QByteArray::number(dword, 16).rightJustified(8, '0');
        break;
    }
    case REG_BINARY:
        value = QByteArray(kBinary) + QByteArray(bytes, count);
        break;
    case REG_MULTI_SZ:
        value = QByteArray(kMultiString) + QByteArray(bytes, count);
        break;
    default:
        return false;
    }
    const QVariant before = m_settings->value(key);
    m_settings->setValue(key, value);
    return syncOrUndo(key, before);
}

bool RegistryStore::syncOrUndo(const QString& key, const QVariant& before)
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        // QSettings keeps the first status it met, a format error from
        // reading the file among them, so this object cannot tell whether
        // its sync wrote. The objects of one file share what is not yet
        // written: a fresh one tries that again and tells from a status of
        // its own, and the writes after this one are judged on it.
        auto fresh = std::make_unique<QSettings>(m_settings->format(), m_settings->scope(),
                                                 m_settings->organizationName(), m_settings->applicationName());
        fresh->beginGroup(m_settings->group());
        fresh->sync();
        m_settings = std::move(fresh);
    }
    if (m_settings->status() == QSettings::NoError)
        return true;
    // QSettings keeps a change the file refused and writes it with the next
    // sync that succeeds, of any key: a change told as refused never lands.
    if (before.isValid())
        m_settings->setValue(key, before);
    else
        m_settings->remove(key);
    return false;
}
