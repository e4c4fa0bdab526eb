/*
 * Plugs a RockchipFlow into the shared rewrite screen and adds one label to it.
 */
#pragma once
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/rockchip/RockchipFlow.h"
#include <QLabel>

// The Rockchip progress screen, with its fixed red note about the HOME key.
class TFormRegravaRockChipStep2 : public TFormRegravaStep2 {
    Q_OBJECT
public:
    explicit TFormRegravaRockChipStep2(QWidget *parent = nullptr)
        : TFormRegravaStep2(std::make_unique<RockchipFlow>(), parent)
    {
        // Parented to this screen, so Qt frees the label with it.
        ObsHome = new QLabel(RockchipTexts::ObsHome, this);
        ObsHome->setObjectName(QStringLiteral("ObsHome"));
        ObsHome->setGeometry(350, 330, 480, 40);
        ObsHome->setWordWrap(true);
        ObsHome->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold; color: rgb(200,0,0);"));
    }
    // Another name for FlagAchei, not a copy: writing either changes both.
    bool &FlagAcheiRC = FlagAchei;
    QLabel *ObsHome;
};
