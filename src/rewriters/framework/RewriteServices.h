#pragma once

class TrvUtils;
class Tlog;
class TFormRegravacaoSucesso;

// What the rewrite screens use, given by the application's wiring.
struct RewriteServices {
    TrvUtils *rv = nullptr;
    Tlog *log = nullptr; // the run's telemetry record
    TFormRegravacaoSucesso *sucesso = nullptr; // the common success screen
};
