#include "frontend/credits_text.h"

// The art and the sound effects are painted and synthesized by the project's own generator
// (content/); only the spoken lines and the lettering come from outside tools and fonts.
const char kCreditsText[] =
    "Game Design\n"
    "  The Quorvik team\n"
    "\n"
    "Programming\n"
    "  The Quorvik team\n"
    "\n"
    "Art\n"
    "  The Quorvik team\n"
    "  (painted in code)\n"
    "\n"
    "Voice-Over\n"
    "  espeak-ng\n"
    "\n"
    "Sound Effects\n"
    "  The Quorvik team\n"
    "  (synthesized)\n"
    "\n"
    "Fonts\n"
    "  DejaVu fonts\n"
    "  drawn by FreeType";
