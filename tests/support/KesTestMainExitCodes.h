#pragma once
// The exit code of a test program whose every test skipped, which CTest's
// SKIP_RETURN_CODE turns into a skipped test (77, as Automake has it).

inline constexpr int kesTestMainSkippedExitCode = 77;
