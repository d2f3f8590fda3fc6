// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The thread sanitizer takes QProcess's start of a program (a clone that
// shares this process's memory until the exec) for a fork of a multi-threaded
// process, and ends this one at its next new thread (oneTBB's, at exit):
// tests that run another program leave that part out under it.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
