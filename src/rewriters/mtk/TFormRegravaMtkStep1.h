#pragma once
#include "rewriters/framework/TFormRegravaStep1.h"

// The MediaTek warning screen; its test is IsmtkConected.
class TFormRegravaMtkStep1 : public TFormRegravaStep1 {
    Q_OBJECT
public:
    explicit TFormRegravaMtkStep1(QWidget *parent = nullptr) : TFormRegravaStep1(FlowTable::Flow::MediaTek, parent) { }
};
