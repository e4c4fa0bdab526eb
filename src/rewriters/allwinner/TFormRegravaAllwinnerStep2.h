#pragma once
#include "rewriters/allwinner/AllwinnerFlow.h"
#include "rewriters/framework/TFormRegravaStep2.h"
#include <QLabel>

// The Allwinner progress screen, with its "Etapa 1/2" label hidden at the
// start of every run.
class TFormRegravaAllwinnerStep2 : public TFormRegravaStep2 {
    Q_OBJECT
public:
    explicit TFormRegravaAllwinnerStep2(QWidget *parent = nullptr)
        : TFormRegravaStep2(std::make_unique<AllwinnerFlow>(), parent)
    {
        Label1 = new QLabel(QStringLiteral("Etapa 1/2"), this);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label1->setGeometry(836, 20, 120, 24);
    }
    bool &FlagAcheiAllwinner = FlagAchei;
    QLabel *Label1;
};
