#pragma once
// Every ERROR line written while a test runs fails that test, unless the test
// declared it: a data mistake must not pass unnoticed.
//
//   testsupport::ExpectErrorLine("unknown setting \"m_Bogus\"");
//   ...provoke it...
//
// A declaration allows any number of error lines containing the text, and fails the
// test when none was written by its end. Declare before or after the provoking call.
// AllowErrorLine permits lines without asking for one: for a fixture whose world
// may or may not reach the line, never for what a test provokes on purpose.
#include <string_view>

namespace testsupport {

void ExpectErrorLine(std::string_view needle);
void AllowErrorLine(std::string_view needle);

// Called once by the test runner's main.
void InstallErrorLineCheck();

}  // namespace testsupport
