#pragma once
#include "platform/MemoryRegistry.h"

// The per-user settings key kept as a small JSON file (the Linux stand-in for
// HKCU). Each change is written at once and atomically; a change that cannot
// be written is undone and reported. The file holds the customer's name and
// CPF: it is readable by its owner only (0600, in a 0700 folder). An
// unreadable file reads as an empty registry.
class FileRegistry : public MemoryRegistry {
public:
    explicit FileRegistry(QString filePath);
    static QString defaultFilePath();

protected:
    bool changed() override;

private:
    void load();
    QString m_path;
};
