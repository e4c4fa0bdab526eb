#pragma once
#include <QStringList>
#include <optional>

// The arguments of "taskkill.exe": /IM image name, /T (children too), /F (forced).
struct TaskKillRequest {
    QString imageName;
    bool tree = false;
    bool force = false;

    // Exit codes taskkill reports.
    static constexpr quint32 kDone = 0;
    static constexpr quint32 kBadArguments = 1;
    static constexpr quint32 kNotFound = 128;

    // Options in any case, with '/' or '-'; nullopt without "/IM name".
    static std::optional<TaskKillRequest> parse(const QStringList &arguments);
    // True for "taskkill" or "taskkill.exe", with or without a folder.
    static bool isTaskKill(const QString &fileName);
};
