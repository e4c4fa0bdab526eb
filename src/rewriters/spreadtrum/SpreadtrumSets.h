#pragma once
#include "rewriters/ports/NamedModelSet.h"

// The Spreadtrum flows' named sets (settings "models/spreadtrum...").
namespace SpreadtrumSets {

// Volume + instruction and the port screen's "+" steps (product codes).
const NamedModelSet &volumeUp();
// Volume - instruction on the rewriter screen (product codes).
const NamedModelSet &volumeDown();
// Battery panel, "botão número 5" instruction, early band 40 s (product codes).
const NamedModelSet &button5();
// "botão número 1(UM)" instruction, 1-minute firmware reading, early band 40 s.
const NamedModelSet &button1();
// 8-minute firmware reading and the volume - instruction (catalogue ids).
const NamedModelSet &longReadProductIds();
// Volume - instruction on the worker-thread screen (product codes).
const NamedModelSet &threadVolumeDown();

} // namespace SpreadtrumSets
