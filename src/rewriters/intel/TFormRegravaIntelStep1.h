#pragma once
#include "rewriters/framework/TFormRegravaStep1.h"

// The Intel warning screen; its test is IsIntelConnected.
class TFormRegravaIntelStep1 : public TFormRegravaStep1 {
    Q_OBJECT
public:
    explicit TFormRegravaIntelStep1(QWidget *parent = nullptr) : TFormRegravaStep1(FlowTable::Flow::Intel, parent) { }
};
