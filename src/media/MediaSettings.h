#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// The named model sets and manual files of the media flows: configuration
// of the settings file (lists are comma-separated there); every product
// code is compared without regard to case or surrounding blanks.
struct MediaSettings {
    QStringList win10FixedPartitionModels; // 6600 MB partition
    QStringList win10NtfsModels; // NTFS instead of FAT32
    QString win10SsdWarningModel; // the drive confirmation warns about an external SSD
    QString win10SsdSecondModel; // the model named in that warning
    QString win10ProcessManualModel; // the action screen shows its manual
    QString win10ProcessManualName; // its model name in "ProcessodeGravacao<name>.pdf"
    QStringList win10ManualModels; // the success screen shows its manual
    QMap<QString, QString> win10ManualTable; // upper-cased code -> manual file name
    QString telasManualModel; // has its own display manual
    QStringList win10LargeMediaModels; // their Windows media need a 16 GB drive

    static bool contains(const QStringList &models, const QString &codigo);
    bool isFixedPartition(const QString &codigo) const { return contains(win10FixedPartitionModels, codigo); }
    bool isNtfs(const QString &codigo) const { return contains(win10NtfsModels, codigo); }
    bool isLargeMedia(const QString &codigo) const { return contains(win10LargeMediaModels, codigo); }
    // The manual of the success screen; empty when the product has none.
    QString win10Manual(const QString &codigo) const;
    QString processManual() const;
    // "atualizacao<code>.pdf" for TelasManualModel, else "atualizacaotelasRV.pdf".
    QString telasManual(const QString &codigo) const;

    // From the settings file, with the built-in defaults.
    static MediaSettings load();
};
