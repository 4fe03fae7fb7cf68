/*
 * Prompts and reads lines until parseNumber accepts one, building a new LineEditor for each
 * attempt so that every entry is drawn from the cell after its own prompt.
 */
#include "console/entry/amount_entry.h"

#include "console/entry/line_editor.h"
#include "console/entry/number_syntax.h"

namespace {

void writeMessage(TextConsole& console, std::string_view message) {
  console.newLine();
  console.writeText(message);
}

}  // namespace

float readAmount(TextConsole& console, std::string_view prompt) {
  for (;;) {
    console.writeText(prompt);
    console.writeText("? ");
    LineEditor editor(console);
    ParsedNumber number = parseNumber(editor.editLine());
    switch (number.outcome) {
      case ParsedNumber::Outcome::Value:
        return number.value;
      case ParsedNumber::Outcome::Overflow:
        writeMessage(console, "Overflow");
        break;
      case ParsedNumber::Outcome::TypeMismatch:
        writeMessage(console, "Type mismatch");
        break;
      // "12 Kc" gets no message of its own, just the "Redo from start" that follows every failure.
      case ParsedNumber::Outcome::InvalidText:
        break;
    }
    writeMessage(console, "Redo from start");
    console.newLine();
  }
}
