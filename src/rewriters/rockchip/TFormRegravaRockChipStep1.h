#pragma once
#include "rewriters/framework/TFormRegravaStep1.h"

// The Rockchip warning screen; its test is IsAnyBelconnected (any of the
// maker's devices).
class TFormRegravaRockChipStep1 : public TFormRegravaStep1 {
    Q_OBJECT
public:
    explicit TFormRegravaRockChipStep1(QWidget *parent = nullptr) : TFormRegravaStep1(FlowTable::Flow::Rockchip, parent)
    {
    }
};
