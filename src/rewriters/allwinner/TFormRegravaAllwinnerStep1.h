#pragma once
#include "rewriters/framework/TFormRegravaStep1.h"

// The Allwinner warning screen; its test is IsAllwinnerConnected.
class TFormRegravaAllwinnerStep1 : public TFormRegravaStep1 {
    Q_OBJECT
public:
    explicit TFormRegravaAllwinnerStep1(QWidget *parent = nullptr)
        : TFormRegravaStep1(FlowTable::Flow::Allwinner, parent)
    {
    }
};
