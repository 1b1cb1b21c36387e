#pragma once

#include <CLI/CLI.hpp>

namespace vexa::app {

// Checks of the play options' values whose messages say, in the option's own terms, what is
// wrong ("abc" is not a whole number; 0 is not more than 0 seconds) instead of a conversion
// failure or a range ending in a 309-digit number.
class OptionChecks {
public:
    // A whole number from minimum to maximum.
    static CLI::Validator WholeNumber(long long minimum, long long maximum);
    // A seed: a whole number from 0 to 18446744073709551615 (no sign).
    static CLI::Validator Seed();
    // Seconds: a finite number above 0, or at least 0 when `zeroAllowed`.
    static CLI::Validator Seconds(bool zeroAllowed);
};

} // namespace vexa::app
