#pragma once

#include <string>
#include <vector>

#include "console/keyboard/key.h"
#include "console/screen/screen_model.h"

// Where the headless run stops once the typed keys are used up.
enum class StopAt {
  KeyWait,  // the program waits for a key with no time limit
  Pause,    // the program waits at all, a pause or a beep included
};

// The screen the program shows after the typed `keys` (character keys only, each typed
// when the program waits for it), as the headless console computes it: what a real terminal must show too.
ScreenModel screenAfterKeys(const std::string& keys, StopAt stop = StopAt::KeyWait);
// The same for any keys of the PC keyboard, those without a character included.
ScreenModel screenAfterKeys(const std::vector<Key>& keys, StopAt stop = StopAt::KeyWait);
