/*
 * Copies the values field by field out of the installation and the run, so a ToolLaunch already
 * taken does not follow later changes to either; a caller wanting newer values must call `of`
 * again.
 */
#include "rewriters/framework/ToolLaunch.h"
#include "state/Installation.h"
#include "state/RepairRun.h"

ToolLaunch ToolLaunch::of(const Installation &installation, const RepairRun &run)
{
    ToolLaunch t;
    t.toolName = run.RewriterName;
    t.parameters = run.RewriterParam;
    t.toolFolder = run.RewriterPlace;
    t.programFolder = installation.ExecPath;
    t.firmwareRoot = installation.ISODir;
    t.firmwareLink = run.Produto.ItemIsoLink;
    t.firmwareFolder = run.ItemIsoDirPath;
    t.firmwarePlace = run.ItemIsoPlace;
    t.port = run.ItemPort;
    t.productCode = run.Produto.ItemCodigo;
    t.productId = run.Produto.ItemIDdispositivo;
    t.burnMode = run.Produto.ItemBurnmode;
    return t;
}
