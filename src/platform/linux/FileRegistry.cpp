/*
 * Fills the inherited in-memory map from a two-level JSON object (key, then value name) at
 * construction, and rewrites the whole file from that map when changed() runs. Each stored value
 * is wrapped in a small object whose member, "dword" or "sz", carries its type, so integers and
 * strings come back as what they were. The result of changed() tells the caller whether the new
 * state reached the disk.
 */
#include "platform/linux/FileRegistry.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

FileRegistry::FileRegistry(QString filePath) : m_path(std::move(filePath))
{
    load();
}

QString FileRegistry::defaultFilePath()
{
    const QString overridden = qEnvironmentVariable("RESTOVO_REGISTRY_FILE");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Bel-Restovo/registry.json");
}

void FileRegistry::load()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A file written before it was kept private is made so now.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Text that is not a JSON object gives an empty root here, so the loop adds nothing.
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    for (auto k = root.begin(); k != root.end(); ++k) {
        QMap<QString, QVariant> values;
        const QJsonObject obj = k.value().toObject();
        for (auto v = obj.begin(); v != obj.end(); ++v) {
            const QJsonObject typed = v.value().toObject();
            // The tag decides the type; a value with neither tag is skipped.
            if (typed.contains(QStringLiteral("dword")))
                values.insert(v.key(), QVariant::fromValue<int>(typed.value(QStringLiteral("dword")).toInt()));
            else if (typed.contains(QStringLiteral("sz")))
                values.insert(v.key(), QVariant::fromValue<QString>(typed.value(QStringLiteral("sz")).toString()));
        }
        m_keys.insert(k.key(), values);
    }
}

bool FileRegistry::changed()
{
    QJsonObject root;
    for (auto k = m_keys.cbegin(); k != m_keys.cend(); ++k) {
        QJsonObject obj;
        for (auto v = k->cbegin(); v != k->cend(); ++v) {
            QJsonObject typed;
            // Just Int is written as a number; a value of another type is stored in its string
            // form and reads back as a string.
            if (v->typeId() == QMetaType::Int)
                typed.insert(QStringLiteral("dword"), v->toInt());
            else
                typed.insert(QStringLiteral("sz"), v->toString());
            obj.insert(v.key(), typed);
        }
        root.insert(k.key(), obj);
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    // The mode is narrowed for a folder created here; one that already exists keeps its own.
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QSaveFile f(m_path);
    // Owner only before the first byte is written (the mode goes with the
    // temporary file to its final name).
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray text = QJsonDocument(root).toJson();
    // QSaveFile writes to a temporary file and commit() renames it over m_path, so a short write
    // or failed commit leaves the previous file as it was.
    return f.write(text) == text.size() && f.commit();
}
