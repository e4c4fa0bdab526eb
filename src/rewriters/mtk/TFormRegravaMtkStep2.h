/*
 * Pairs the common progress screen with an MtkFlow and gives the base's flag and message timer a
 * second name each.
 */
#pragma once
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/mtk/MtkFlow.h"
#include <QTimer>

// The MediaTek progress screen; Tvolume is its message timer.
class TFormRegravaMtkStep2 : public TFormRegravaStep2 {
    Q_OBJECT
public:
    // The base is constructed first, so MsgTimer can already be copied into Tvolume.
    explicit TFormRegravaMtkStep2(QWidget *parent = nullptr)
        : TFormRegravaStep2(std::make_unique<MtkFlow>(), parent), Tvolume(MsgTimer)
    {
        Tvolume->setObjectName(QStringLiteral("Tvolume"));
    }
    bool &FlagAcheiMtk = FlagAchei;
    QTimer *Tvolume;
};
