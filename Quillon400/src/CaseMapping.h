// Upper-case mapping of single 16-bit units, independent of the process locale: ASCII,
// Latin-1, Latin Extended-A, Latin Extended Additional, Greek, Cyrillic, Armenian and the
// full-width Latin letters map to their simple (one-unit) upper case; every other unit maps to
// itself. Letters whose upper case takes several units (such as U+00DF) are left as they are.
#pragma once

namespace quillon400 {

char16_t toUpperUnit(char16_t u);

} // namespace quillon400
