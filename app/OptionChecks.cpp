/*
 * Builds the validators that the command-line parser runs on an option's raw text. Each reads the
 * text through ParseAll, which refuses trailing characters, and returns an empty string to accept
 * it or a message to reject it. The limits are captured by value because a validator outlives the
 * call that made it.
 */
#include "app/OptionChecks.h"

#include "platform/core/Quoted.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace vexa::app {

namespace {

// The whole text as a T; false when it is not one (or does not fit).
template <typename T>
bool ParseAll(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && at == end && !text.empty();
}
} // namespace

CLI::Validator OptionChecks::WholeNumber(long long minimum, long long maximum) {
    const std::string range = std::to_string(minimum) + ".." + std::to_string(maximum);
    return CLI::Validator(
        [minimum, maximum, range](std::string& text) -> std::string {
            long long n = 0;
            if (!ParseAll(text, n)) {
                // A second reading as a double only picks the message: 2.5 is not whole, while
                // 99999999999999999999 is whole but does not fit, so it is reported as outside the
                // range.
                double number = 0;
                if (!ParseAll(text, number) || std::trunc(number) != number) {
                    return Quoted(text) + " is not a whole number (" + range + ")";
                }
                return text + " is outside " + range; // a whole number too large for any count
            }
            if (n < minimum || n > maximum) return text + " is outside " + range;
            return {};
        },
        "INT in " + range);
}

CLI::Validator OptionChecks::Seed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Unsigned on purpose: from_chars takes no minus sign for such a type, so "-1" is
            // refused, not wrapped to a huge seed.
            std::uint64_t seed = 0;
            if (ParseAll(text, seed)) return {};
            return Quoted(text) + " is not a seed: a seed is a whole number from 0 to 18446744073709551615";
        },
        "0..18446744073709551615");
}

CLI::Validator OptionChecks::Seconds(bool zeroAllowed) {
    return CLI::Validator(
        [zeroAllowed](std::string& text) -> std::string {
            double seconds = 0;
            // from_chars also reads "inf" and "nan" as doubles, hence the separate finite check.
            if (!ParseAll(text, seconds) || !std::isfinite(seconds)) {
                return Quoted(text) + " is not a number of seconds";
            }
            if (seconds < 0 || (!zeroAllowed && seconds == 0)) {
                return text + (zeroAllowed ? " is not 0 seconds or more" : " is not more than 0 seconds");
            }
            return {};
        },
        zeroAllowed ? "SECONDS >= 0" : "SECONDS > 0");
}

} // namespace vexa::app
