#pragma once

// How strong a password is, in the words the strength line under the password shows. Plain C++.

#include <string>
#include <string_view>

namespace quillarc {

// The four words of the strength line, by bits: below 40 Poor, below 75 Weak, below 100 Good,
// from 100 on Excellent, the steps that the common password managers show.
enum class StrengthQuality { Poor, Weak, Good, Excellent };

StrengthQuality strengthQuality(double bits);

// An estimate in bits of how hard a password that a person typed is to guess: the estimator
// looks for words, names, keyboard patterns, dates, repeats and sequences, as an attacker's
// guessing would. For text the generator did not make, the exact figure of the generator no
// longer applies. 0 for the empty text. The text is neither kept nor logged.
double estimateStrengthBits(std::string_view text);

} // namespace quillarc
