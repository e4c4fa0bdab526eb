#pragma once
#include "TargetDisk.h"
#include <QStringList>

namespace lab {
class Tree;
}

// A lab drive: its disk is an image file, partitioned and formatted for real
// (sfdisk, mkfs.fat, mkfs.ntfs), and its mounted content is the lab's
// folder; the lab's tree follows every change so the program sees it.
class ImageDisk : public TargetDisk {
public:
    ImageDisk(lab::Tree &tree, const QString &block);
    bool clean() override;
    bool createPartition(qint64 sizeMb) override;
    bool format(const QString &fileSystem) override;
    bool setActive() override;
    bool mount() override;
    // Mirrors the content folder into a FAT file system (mtools), then labels it.
    bool setLabel(const QString &label) override;
    // syslinux in the FAT32 volume, starting Windows' boot manager
    // (chain.c32 ntldr=/bootmgr), and syslinux's MBR code before the table.
    bool writeBootCode() override;

    static inline const QString kSyslinuxConfig = QStringLiteral(
        "DEFAULT bootmgr\r\nPROMPT 0\r\nLABEL bootmgr\r\n  COM32 chain.c32\r\n  APPEND fs ntldr=/bootmgr\r\n");

    static constexpr qint64 kStartSector = 2048;

private:
    bool run(const QString &program, const QStringList &args, const QByteArray &input = {});
    // mkfs or label on the partition alone, through a sparse copy of it.
    bool onPartitionCopy(const QString &program, const QStringList &argsBeforeFile, const QStringList &argsAfterFile);
    qint64 partitionBytes() const;
    QString partitionSpec() const; // mtools: image@@offset
    lab::Tree &m_tree;
    QString m_block;
    QString m_image;
};
