#include "rewriters/framework/ToolLaunch.h"
#include "state/TrvUtils.h"

ToolLaunch ToolLaunch::of(const TrvUtils &u)
{
    ToolLaunch t;
    t.toolName = u.RewriterName;
    t.parameters = u.RewriterParam;
    t.toolFolder = u.RewriterPlace;
    t.programFolder = u.Instalacao.ExecPath;
    t.firmwareRoot = u.Instalacao.ISODir;
    t.firmwareLink = u.Produto.ItemIsoLink;
    t.firmwareFolder = u.ItemIsoDirPath;
    t.firmwarePlace = u.ItemIsoPlace;
    t.port = u.ItemPort;
    t.productCode = u.Produto.ItemCodigo;
    t.productId = u.Produto.ItemIDdispositivo;
    t.burnMode = u.Produto.ItemBurnmode;
    return t;
}
