#pragma once

// Programmer errors: the message tells the caller what it did wrong. The check stays on in every
// build; after logging, the caller takes its safe return.
#define VEXA_ASSERT(cond, message) ((cond) ? true : (::vexa::ReportAssert(#cond, message, __FILE__, __LINE__), false))

namespace vexa {
void ReportAssert(const char* condition, const char* message, const char* file, int line);
}
