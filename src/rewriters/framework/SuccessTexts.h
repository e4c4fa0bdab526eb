#pragma once
#include <QString>
#include <QStringList>

// What the common success screen shows for the product just rewritten.
namespace SuccessTexts {

enum class Panel {
    Ordinary, // "Pronto!" memo and the two red notes
    Reboot, // press REBOOT as the picture shows (the Qualcomm burn mode)
    RebootCable, // the same, unplugging the cable first (second picture)
};

// A burn mode whose profile has the reboot panel shows it unless the
// product is in RebootPanelExceptModels; a product of RebootCableTextModels
// gets the cable text and the second picture.
Panel choose(bool rebootPanelMode, bool rebootPanelExcept, bool rebootCableText);

inline const QString RebootTitulo = QStringLiteral("Regravação feita com sucesso !!!");
inline const QString RebootAviso = QStringLiteral("Atenção, clique no botao REBOOT conforme a imagem ao lado.");
inline const QString RebootAvisoCabo =
    QStringLiteral("Atenção, desconectar o cabo do celular e clicar no botão REBOOT conforme a imagem ao lado");
// The memo's lines; the last one points to the maker's web site.
QStringList memo(const QString &site);
inline const QString AvisoDezMinutos = QStringLiteral("Atenção, o dispositivo pode levar até 10 minutos para iniciar.");
inline const QString AvisoBotaoLigar = QStringLiteral(
    "Caso seu dispositivo não ligue automaticamente, desplugar do PC e segurar o botão de ligar por 10 segundos.");

} // namespace SuccessTexts
