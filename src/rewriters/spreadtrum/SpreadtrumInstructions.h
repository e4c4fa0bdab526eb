#pragma once
#include <QString>

// The instructions of the Spreadtrum rewriter screens (memo Msg): which
// buttons the user holds while plugging the switched-off device in.
namespace SpreadtrumInstructions {

enum class Instruction { VolumeUp, VolumeDown, Button5, Button1 };

QString text(Instruction i);

struct Product {
    QString codigo; // ItemCodigo
    QString idDispositivo; // ItemIDdispositivo (catalogue id)
    bool volumeUpMode = false; // the burn mode's profile asks for volume + (12)
};

// TFormSpreadstrumRewriter, each rule overriding the ones before: volume +
// for SpreadtrumVolumeUpModels or volumeUpMode, else volume -; volume - for
// SpreadtrumVolumeDownModels; button 5; button 1; volume - for the
// long-read catalogue ids.
Instruction forRewriter(const Product &p);
// TFormSpdtRewriteThread: volume + for SpreadtrumVolumeUpModels or
// volumeUpMode, else volume -; volume - for SpdtThreadVolumeDownModels; button 5.
Instruction forWorkerThread(const Product &p);

// The firmware-reading pause of TFormSpreadstrumRewriter in seconds: 60 for
// SpreadtrumButton1Models, else 480 for the long-read ids, else 300.
int firmwareReadingSeconds(const Product &p);
// The bar maximum during that pause: 480 for the long-read ids, else 300.
int firmwareReadingBarMaximum(const Product &p);
// The judge's early band: 40 s for the button-5 and button-1 models, else 90 s.
int earlyBandSeconds(const Product &p);

} // namespace SpreadtrumInstructions
