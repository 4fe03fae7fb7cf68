/*
 * Opens a text console on the browser backend and runs the main loop.
 */
#include "app/main_loop.h"
#include "console/browser/browser_backend.h"
#include "console/screen/text_console.h"

int main() {
  static BrowserBackend backend;
  static TextConsole console(backend);
  console.openConsole();
  MainLoop(console);
}
