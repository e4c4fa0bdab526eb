#pragma once

class RunControl;
struct Installation;
struct RepairRun;
class Tlog;
class TFormRegravacaoSucesso;

// What the rewrite screens use, given by the application's wiring: the run's
// messages, end and programs, the service under way and the installation.
struct RewriteServices {
    RunControl *run = nullptr;
    RepairRun *service = nullptr;
    const Installation *installation = nullptr;
    Tlog *log = nullptr; // the run's telemetry record
    TFormRegravacaoSucesso *sucesso = nullptr; // the common success screen
};
