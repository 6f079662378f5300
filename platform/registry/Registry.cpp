#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <map>
#include <memory>

namespace registry
{
namespace
{

QString& rootOverride(Hive hive)
{
    static QString user;
    static QString machine;
    return hive == Hive::CurrentUser ? user : machine;
}

// The files held open by the write batches, by path; empty while no batch is open.
int& batchDepth()
{
    static int depth = 0;
    return depth;
}

std::map<QString, std::unique_ptr<QSettings>>& batchFiles()
{
    static std::map<QString, std::unique_ptr<QSettings>> files;
    return files;
}

// The settings object of a file: the batch's while a batch is open, else a fresh one.
class SettingsFile
{
public:
    explicit SettingsFile(const QString& path)
    {
        if (batchDepth() == 0) {
            m_own = std::make_unique<QSettings>(path, QSettings::IniFormat);
            m_settings = m_own.get();
            return;
        }
        auto& held = batchFiles()[path];
        if (!held)
            held = std::make_unique<QSettings>(path, QSettings::IniFormat);
        m_settings = held.get();
    }
    ~SettingsFile()
    {
        while (!m_settings->group().isEmpty())
            m_settings->endGroup();
    }
    QSettings* operator->() const { return m_settings; }
    QSettings& operator*() const { return *m_settings; }
    // Writes the file now unless a batch holds it; true when the file took the change.
    bool Flush() const
    {
        if (m_own)
            m_own->sync();
        return m_settings->status() == QSettings::NoError;
    }

private:
    std::unique_ptr<QSettings> m_own;
    QSettings* m_settings = nullptr;
};

// Where a key lives: the folder for the organisation level, the INI file for the application
// level, and the groups inside the file below it.
struct Location {
    bool valid = false;
    QString folder;
    QString file;
    QStringList groups;
    bool exists = false; // every part of the path was found
};

bool validName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The entry of dir whose name equals name without regard to case, else name itself.
QString matchEntry(const QString& dir, const QString& name, bool* found)
{
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return entry;
        }
    }
    *found = false;
    return name;
}

QString matchName(const QStringList& names, const QString& name, bool* found)
{
    for (const QString& candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return candidate;
        }
    }
    *found = false;
    return name;
}

Location locate(Hive hive, const QString& keyPath)
{
    Location loc;
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive))
        return loc;
    parts.removeFirst();
    for (const QString& part : parts) {
        if (!validName(part))
            return loc;
    }
    loc.valid = true;
    loc.exists = QFileInfo(hiveRoot(hive)).isDir();
    loc.folder = hiveRoot(hive);
    if (parts.isEmpty())
        return loc;
    bool found = false;
    loc.folder += QLatin1Char('/') + matchEntry(loc.folder, parts.takeFirst(), &found);
    loc.exists = loc.exists && found && QFileInfo(loc.folder).isDir();
    if (parts.isEmpty())
        return loc;
    const QString fileName = parts.takeFirst() + QLatin1String(".ini");
    loc.file = loc.folder + QLatin1Char('/') + matchEntry(loc.folder, fileName, &found);
    loc.exists = loc.exists && found && QFileInfo(loc.file).isFile();
    loc.groups = parts;
    return loc;
}

// Opens the groups of loc in settings, with their stored spelling; false when one is missing.
bool enterGroups(QSettings& settings, const Location& loc)
{
    bool all = true;
    for (const QString& group : loc.groups) {
        bool found = false;
        settings.beginGroup(matchName(settings.childGroups(), group, &found));
        all = all && found;
    }
    return all;
}

} // namespace

QString hiveRoot(Hive hive)
{
    if (!rootOverride(hive).isEmpty())
        return rootOverride(hive);
    const QByteArray env =
        qgetenv(hive == Hive::CurrentUser ? "QV_REGISTRY_USER_ROOT" : "QV_REGISTRY_MACHINE_ROOT");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    if (hive == Hive::CurrentUser)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QStringLiteral("/etc/xdg");
}

void setHiveRoot(Hive hive, const QString& folder)
{
    rootOverride(hive) = folder;
}

bool keyExists(Hive hive, const QString& keyPath)
{
    const Location loc = locate(hive, keyPath);
    if (!loc.valid || !loc.exists)
        return false;
    if (loc.groups.isEmpty())
        return true;
    SettingsFile settings(loc.file);
    return enterGroups(*settings, loc);
}

Value queryValue(Hive hive, const QString& keyPath, const QString& valueName)
{
    Value value;
    const Location loc = locate(hive, keyPath);
    if (!loc.valid || !loc.exists || loc.file.isEmpty() || !validName(valueName))
        return value;
    SettingsFile settings(loc.file);
    if (!enterGroups(*settings, loc))
        return value;
    bool found = false;
    const QString stored = matchName(settings->childKeys(), valueName, &found);
    if (!found)
        return value;
    const QVariant data = settings->value(stored);
    if (data.typeId() == QMetaType::QString) {
        value.type = ValueType::Text;
        value.text = data.toString();
    } else if (data.typeId() == QMetaType::ULong && data.toULongLong() <= 0xFFFFFFFFu) {
        value.type = ValueType::Number;
        value.number = quint32(data.toULongLong());
    } else {
        value.type = ValueType::Other;
    }
    return value;
}

bool createKey(Hive hive, const QString& keyPath, bool* created)
{
    const Location loc = locate(hive, keyPath);
    if (created)
        *created = loc.valid && !keyExists(hive, keyPath);
    if (!loc.valid || !QDir().mkpath(loc.folder))
        return false;
    if (loc.file.isEmpty() || QFileInfo(loc.file).isFile())
        return true;
    // The user's settings may hold a remembered password: only the user may read them.
    QFile file(loc.file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (hive == Hive::CurrentUser)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

namespace
{

bool setValue(Hive hive, const QString& keyPath, const QString& valueName, const QVariant& data)
{
    const Location loc = locate(hive, keyPath);
    if (!loc.valid || loc.file.isEmpty() || !validName(valueName) || !createKey(hive, keyPath))
        return false;
    SettingsFile settings(loc.file);
    if (!settings->isWritable())
        return false;
    enterGroups(*settings, loc);
    bool found = false;
    settings->setValue(matchName(settings->childKeys(), valueName, &found), data);
    return settings.Flush();
}

} // namespace

bool setTextValue(Hive hive, const QString& keyPath, const QString& valueName, const QString& data)
{
    return setValue(hive, keyPath, valueName, data);
}

bool setNumberValue(Hive hive, const QString& keyPath, const QString& valueName, quint32 data)
{
    // A number of its own type: a text never reads back as one.
    return setValue(hive, keyPath, valueName, QVariant::fromValue<unsigned long>(data));
}

bool deleteKey(Hive hive, const QString& keyPath)
{
    const Location loc = locate(hive, keyPath);
    if (!loc.valid || !loc.exists || !keyExists(hive, keyPath))
        return false;
    if (loc.file.isEmpty()) {
        // The organisation level: a folder without applications in it.
        return loc.folder != hiveRoot(hive) && QDir().rmdir(loc.folder);
    }
    if (loc.groups.isEmpty()) {
        {
            SettingsFile settings(loc.file);
            if (!settings->isWritable() || !settings->childGroups().isEmpty())
                return false;
        }
        // An open batch forgets the file rather than writing it back.
        batchFiles().erase(loc.file);
        return QFile::remove(loc.file);
    }
    SettingsFile settings(loc.file);
    if (!settings->isWritable())
        return false;
    Location parent = loc;
    const QString name = parent.groups.takeLast();
    enterGroups(*settings, parent);
    bool found = false;
    const QString stored = matchName(settings->childGroups(), name, &found);
    settings->beginGroup(stored);
    const bool leaf = settings->childGroups().isEmpty();
    settings->endGroup();
    if (!found || !leaf)
        return false;
    settings->remove(stored);
    return settings.Flush();
}

bool deleteValue(Hive hive, const QString& keyPath, const QString& valueName)
{
    const Location loc = locate(hive, keyPath);
    if (!loc.valid || !loc.exists || loc.file.isEmpty() || !validName(valueName))
        return false;
    SettingsFile settings(loc.file);
    if (!enterGroups(*settings, loc))
        return false;
    bool found = false;
    const QString stored = matchName(settings->childKeys(), valueName, &found);
    if (!found || !settings->isWritable())
        return false;
    settings->remove(stored);
    return settings.Flush();
}

WriteBatch::WriteBatch()
{
    ++batchDepth();
}

WriteBatch::~WriteBatch()
{
    if (--batchDepth() > 0)
        return;
    for (auto& [path, settings] : batchFiles())
        settings->sync();
    batchFiles().clear();
}

} // namespace registry
