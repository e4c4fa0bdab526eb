#pragma once
#include "TargetDisk.h"
#include <QDBusConnection>
#include <QVariantList>

// A USB drive of the desktop, changed through UDisks2 over D-Bus: the
// desktop's own way, which needs no root for a removable drive.
class UDisks2Disk : public TargetDisk {
public:
    UDisks2Disk(const QDBusConnection &bus, const QString &block);
    bool clean() override;
    bool createPartition(qint64 sizeMb) override;
    bool format(const QString &fileSystem) override;
    bool setActive() override;
    bool mount() override;
    bool setLabel(const QString &label) override;
    bool writeBootCode() override;

    static inline const QString kService = QStringLiteral("org.freedesktop.UDisks2");

private:
    bool call(const QString &path, const QString &interface, const QString &method, const QVariantList &args,
        QVariant *result = nullptr);
    QDBusConnection m_bus;
    QString m_disk; // object path of the disk's block device
    QString m_partition; // object path of its first partition
};
