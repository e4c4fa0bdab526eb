#include "shell/ServiceSeams.h"

ServiceSeams &seams()
{
    static ServiceSeams s;
    return s;
}
