#pragma once
// The text of the credits screen, shown in the shell's CreditsText box: six sections under the
// headings "Game Design", "Programming", "Art", "Voice-Over", "Sound Effects" and "Fonts", in this
// order; each heading on its own line, followed by one line per contributor that begins with two
// blanks; an empty line between sections; single line feeds, none after the last line. It names
// only what the game is made of: the project's own work and the tools and fonts its content comes
// from.
//
// The box is kCreditsColumns x kCreditsRows: it holds that many characters, line feeds included,
// and cuts the rest off silently. Text boxes never wrap, so every line must be at most
// kCreditsColumns characters; and the box is placed on the screen for kCreditsLines lines, so
// more lines would run off its foot.

inline constexpr int kCreditsColumns = 20;
inline constexpr int kCreditsRows = 16;
inline constexpr int kCreditsLines = 20;

extern const char kCreditsText[];
