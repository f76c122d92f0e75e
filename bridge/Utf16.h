// Java strings hold UTF-16; the message parser wants standard UTF-8 (JNI's own UTF-8 is Java's modified
// form, which writes characters outside the Basic Multilingual Plane as two 3-byte surrogates).
#pragma once

#include <cstddef>
#include <string>

// Standard UTF-8 of `count` UTF-16 code units; a surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(const char16_t* units, size_t count);
