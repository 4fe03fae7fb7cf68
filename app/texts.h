/*
 * Keeps the wording and number pictures of the screens together as compile-time views over
 * literals. The drawing code places them at fixed columns, so their lengths are part of the
 * layout; the asserts at the end stop the build when a checked line changes its length. Banner
 * rows are stored without their frame, which is added when they are drawn.
 */
#pragma once

#include <array>
#include <string_view>

// The fixed texts of the screens, in code page 437 (0xB0-0xB2 are the shades, 0xCD the
// double line).

inline constexpr std::string_view BANNER_BORDER =
    "\xB1\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2"
    "\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2"
    "\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB1";

// The inner texts of banner rows 2-6, each 50 characters between the frame.
inline constexpr std::array<std::string_view, 5> BANNER_INNER_ROWS = {
    "           SKORMANDUBELIZOR, ver. 1.03            ",
    "                                                  ",
    "   Napsal tym Skormandubelizor, 23. prosince 2026 ",
    "       e-mail: skormandubelizor@example.com       ",
    "      web: http://www.example.com/rozmenovani     ",
};
// Left and right mirror each other; with them a row is 4 + 50 + 4 = 58 wide, the same as the
// border.
inline constexpr std::string_view BANNER_FRAME_LEFT = "\xB1\xB2\xB2\xB0";
inline constexpr std::string_view BANNER_FRAME_RIGHT = "\xB0\xB2\xB2\xB1";

inline constexpr std::string_view RANGE_NOTE =
    "Program pracuje pouze s castkami od 0.10 Kc do 100 000.00 Kc ...";
inline constexpr std::string_view AMOUNT_PROMPT = "Zadejte castku ";
inline constexpr std::string_view ERROR_LINE = "CHYBA: Zadali jste chybne cislo !!";
inline constexpr std::string_view CONTINUE_PROMPT =
    "Zmacknete <MEZERNIK> pro pokracovani nebo <ESC> k ukonceni ... ";

// Padded with blanks to one length, so the grey background forms an even block.
inline constexpr std::array<std::string_view, 3> FAREWELL_LINES = {
    "Nashledanou u dalsich mych programku ...        ",
    "                                                ",
    "... na www.example.com/rozmenovani              ",
};

inline constexpr std::string_view AMOUNT_ENTERED_LABEL = "Zadana castka:";
inline constexpr std::string_view AMOUNT_ROUNDED_LABEL = "Zaokrouhlena castka:";
inline constexpr std::string_view BREAKDOWN_AMOUNT_LABEL = "Castka:";
// Printed from column 15, so the cash headings end in columns 37 and 65, just where the money
// fields starting at 29 and 57 end.
inline constexpr std::string_view BREAKDOWN_HEADER =
    "Hodnota  Kusu  Hotovost     Hodnota  Kusu  Hotovost";
inline constexpr std::string_view ZERO_COUNT_MARK = "\xCD\xCD\xCD\xCD";

// Six places before the point hold 100000, the largest valid amount.
inline constexpr std::string_view MONEY_PICTURE = "######.##";
// Two places are enough: the largest count is 20, for 100000 in notes of 5000.
inline constexpr std::string_view COUNT_PICTURE = "##";

static_assert(BANNER_BORDER.size() == 58);
static_assert(BANNER_INNER_ROWS[0].size() == 50 && BANNER_INNER_ROWS[1].size() == 50 &&
              BANNER_INNER_ROWS[2].size() == 50 && BANNER_INNER_ROWS[3].size() == 50 &&
              BANNER_INNER_ROWS[4].size() == 50);
static_assert(RANGE_NOTE.size() == 64 && CONTINUE_PROMPT.size() == 63);
static_assert(FAREWELL_LINES[0].size() == 48 && FAREWELL_LINES[1].size() == 48 &&
              FAREWELL_LINES[2].size() == 48);
static_assert(BREAKDOWN_HEADER.size() == 51);
