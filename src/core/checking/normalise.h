#pragma once
// The normalisation that makes a typed answer comparable with an expected one: punctuation
// and digits become spaces, the Latin letters are upper-cased, contractions are expanded and
// a few word forms unified. Items switch on extra equivalences by markers in their extra text.
#include "platform/text.h"

#include <string_view>

namespace quental {

// The normalised form of S under the markers ("=IS=", "=HAS=", "=MANY=", "=MUCH=", any
// letter case) of Extra. The result keeps at most 255 characters.
ShortString NormaliseAnswer(std::string_view s, std::string_view extra);

} // namespace quental
