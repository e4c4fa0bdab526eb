#pragma once
#include <QString>

// What one run tells the maker. Text fields have fixed widths; setters cut
// longer values (see Tlog).
struct TelemetryRecord {
    static constexpr int MacAddressWidth = 50, UsuarioWidth = 250, OwnerWidth = 250, OsWidth = 250, ChipsetWidth = 20,
                         CodigoProdutoWidth = 10, StatusWidth = 50, UltimaAcaoWidth = 50, SysVersionWidth = 20,
                         ClienteNomeWidth = 150, ClienteCpfWidth = 20, ClientProblemSolvedWidth = 3;
    QString MacAddress;
    QString Usuario;
    QString Owner;
    QString Os;
    QString Chipset;
    QString CodigoProduto;
    QString status;
    QString ultimaacao;
    QString SysVersion;
    QString log;
    QString ClienteNome;
    QString ClienteCpf;
    QString ClientProblemSolved = QStringLiteral("1");
};
