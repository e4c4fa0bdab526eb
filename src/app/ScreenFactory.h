#pragma once

// Creates every screen and service object of the program once, in the
// program's fixed order; later screens may rely on earlier ones existing.
void CreateScreens();
// Frees them in reverse order (the program itself never does; tests do).
void DestroyScreens();
