/*
 * Formats the number before drawing, so a bad picture throws with the screen untouched.
 */
#include "console/picture/print_picture.h"

#include "console/picture/picture.h"

void printPicture(TextConsole& console, std::string_view picture, float value) {
  console.writeText(formatPicture(picture, value));
  console.newLine();
}
