#pragma once

#include "platform/core/Math.h"

#include <gmock/gmock.h>

#include <cmath>
#include <sstream>
#include <string>

namespace vexa::test {

// "(x, y, z)": how a vector reads in a failure message.
template <typename Vector>
std::string Components(const Vector& v) {
    std::ostringstream text;
    text << "(";
    for (int i = 0; i < Vector::length(); ++i) text << (i ? ", " : "") << v[i];
    text << ")";
    return text.str();
}

// A vector each of whose components is within `tolerance` of `expected`'s (a NaN never is):
//     EXPECT_THAT(body->Position(), VectorNear(Vector3{0, 1, 0}, 1e-5f));
MATCHER_P2(VectorNear, expected, tolerance,
           std::string(negation ? "is not" : "is") + " within " + ::testing::PrintToString(tolerance) + " of " +
               Components(expected)) {
    *result_listener << "is " << Components(arg);
    for (int i = 0; i < decltype(expected)::length(); ++i) {
        if (!(std::fabs(arg[i] - expected[i]) <= tolerance)) return false;
    }
    return true;
}

} // namespace vexa::test
