// Wall-clock bounds of tests, stretched where the build itself runs slower:
// under the sanitizers every step costs several times its usual time.
#pragma once

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int TimeScale = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int TimeScale = 5;
#else
inline constexpr int TimeScale = 1;
#endif
#else
inline constexpr int TimeScale = 1;
#endif

// A bound in milliseconds for this build.
constexpr long long ScaledMs(long long ms)
{
    return ms * TimeScale;
}

} // namespace testsupport
