#pragma once
// The program's identity, fixed at build time.
namespace tw {
inline constexpr const char* kProductName = "Tunewell";
inline constexpr const char* kVersion = "1.3.3";
inline constexpr const char* kIdentifier = "com.korlem.tunewell";
}  // namespace tw
