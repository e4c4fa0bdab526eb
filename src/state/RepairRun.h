#pragma once
#include "catalogue/DownloadQueue.h"
#include "catalogue/ProductDownloads.h"
#include "catalogue/ProductRecord.h"
#include <QString>

// What one service carries from the device choice to its end: the chosen
// product and what the run adds to it, its firmware queue, the customer, and
// how it ended. The run holds it whole (TrvUtils::Servico); a step that needs
// only these takes this value.
struct RepairRun {
    // A customization package (the tablets' menu), not a firmware: its
    // queue is the package alone.
    bool IsCustomization = false;

    // ---- the chosen product: one catalogue row, kept whole ----
    ProductRecord Produto;
    // What the run adds to it.
    QString ItemProductType;
    QString ItemIsoDirPath;
    QString ItemIsoPlace;
    QString ItemPort;

    // ---- the vendor tool that rewrites it (set by the kick-off) ----
    QString RewriterName;
    QString RewriterParam;
    QString RewriterPlace;
    QString RewriterDownloadName;
    // Its package is already in place (same size as the server's, or just
    // fetched): the package queue skips it.
    bool IsConsoleDownloaded = false;
    // The tool server chosen for this run's model in place of the
    // installation's (empty: the installation's); it stays for the rest of
    // the run.
    QString RewritersServer;

    // ---- its firmware queue, kept whole ----
    DownloadQueue FilaDownload;
    // Fills FilaDownload for the product from the catalogue. False (the
    // queue empty) when its extra packages could not be read.
    bool MontaFilaDownload(Tdm *catalogue)
    {
        const auto queue = ProductDownloads::queueFor(catalogue, Produto, IsCustomization);
        FilaDownload = queue.value_or(DownloadQueue{});
        return queue.has_value();
    }
    bool DownloadExecutadoComSucesso = false;
    bool ContinuarDownloadDepois = false;
    bool IsMd5FileOk = false;
    bool Win10LastPass = false;

    // ---- the customer's identification ----
    struct DadosCliente {
        QString Nome;
        QString CPF;
    };
    DadosCliente Cliente;

    // ---- how the service ends ----
    bool ShowProblemSolved = false;
    bool HasAutoFlashSucess = false;
    // From the kick-off of a service until its end is recorded (a success
    // screen, or a refusal that leaves the waiting screen): closing the
    // program meanwhile asks first and abandons the service.
    bool ServicoEmAndamento = false;
};
