/*
 * Pairs the common progress screen with an IntelFlow, which the base class owns.
 */
#pragma once
#include "rewriters/framework/TFormRegravaStep2.h"
#include "rewriters/intel/IntelFlow.h"

// The Intel progress screen (burn modes 4 and 8).
class TFormRegravaIntelStep2 : public TFormRegravaStep2 {
    Q_OBJECT
public:
    explicit TFormRegravaIntelStep2(QWidget *parent = nullptr)
        : TFormRegravaStep2(std::make_unique<IntelFlow>(), parent)
    {
    }
    // Another name for the base's flag, not a copy: writing either changes both.
    bool &FlagAcheiIntel = FlagAchei;
};
