// Text helpers: replacing every occurrence of a text, splitting into words.
#pragma once

#include "Quillon400/Export.h"
#include "Quillon400/SIArray.h"
#include "Quillon400/SWCharString.h"

#include <cstddef>

class QUILLON400_API SStringHelper {
public:
    // Replaces every occurrence of from (not empty) in text by to, scanning left to right
    // without rescanning replaced text; answers the number of replacements.
    static std::size_t replaceSubString(SWCharString& text, const SWCharString& from, const SWCharString& to);

    // Appends to words the pieces of text between separator characters (any character of
    // separators). keepEmptyWords: also the empty pieces between two separators in a row;
    // otherwise those are skipped. trimWords: blanks (space, tab, line ends) around each piece are
    // removed first, so a piece of blanks only is empty. A text with no characters gives no words;
    // a separator at either end gives an empty piece there.
    static void makeWords(const SWCharString& text, SIArray<SWCharString>& words,
                          const SWCharString& separators, bool keepEmptyWords, bool trimWords);
};
