#pragma once

namespace platform {

// The descriptors of the three standard streams.
inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;
inline constexpr int StandardError = 2;

}  // namespace platform
