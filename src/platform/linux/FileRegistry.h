#pragma once
#include "platform/MemoryRegistry.h"

// The per-user settings key kept as a small JSON file (the Linux stand-in for
// HKCU). Each change is written at once and atomically; an unreadable file
// reads as an empty registry.
class FileRegistry : public MemoryRegistry {
public:
    explicit FileRegistry(QString filePath);
    static QString defaultFilePath();

protected:
    void changed() override;

private:
    void load();
    QString m_path;
};
