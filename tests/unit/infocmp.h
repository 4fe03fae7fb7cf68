#pragma once

#include <map>
#include <string>

// The capabilities of a terminal's installed entry as infocmp prints them, with the escapes
// of the terminfo source turned into bytes; booleans and numbers with an empty value.
// Empty when infocmp or the entry is missing.
std::map<std::string, std::string> capabilities(const std::string& terminal);
