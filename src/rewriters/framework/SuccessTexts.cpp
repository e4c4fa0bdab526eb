/*
 * Chooses the success screen's panel and builds its memo lines. An excepted product gets the
 * ordinary panel even if its cable flag is set.
 */
#include "rewriters/framework/SuccessTexts.h"

namespace SuccessTexts {

Panel choose(bool rebootPanelMode, bool rebootPanelExcept, bool rebootCableText)
{
    if (!rebootPanelMode || rebootPanelExcept)
        return Panel::Ordinary;
    return rebootCableText ? Panel::RebootCable : Panel::Reboot;
}

QStringList memo(const QString &site)
{
    QString host = site;
    host.remove(QStringLiteral("https://")).remove(QStringLiteral("http://"));
    // Loops because the address may end in several slashes, and all of them must go.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return {QStringLiteral("Pronto! "), QString(), QStringLiteral("Dispositivo atualizado com sucesso."), QString(),
        QStringLiteral("Desconecte o dispositivo antes de fechar o programa."), QString(),
        QStringLiteral("Mais informações e suporte em ") + host};
}

} // namespace SuccessTexts
