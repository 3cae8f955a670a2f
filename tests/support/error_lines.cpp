#include "support/error_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.h"

namespace testsupport {

namespace {

// What the running test wrote and declared. Lines come from any thread (web
// workers log too), so the record is guarded.
struct Record {
    std::mutex mutex;
    bool inTest = false;
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    std::vector<std::string> allowed;
};

// Parts of the shipped room that are not built yet: the manager scene names them,
// so every title and ending logs their absence. Drop an entry when its part lands.
constexpr std::array<const char*, 0> kNotBuiltYet{};

Record& TheRecord() {
    static Record record;
    return record;
}

void Observe(std::string_view line) {
    Record& r = TheRecord();
    std::lock_guard lock(r.mutex);
    if (r.inTest) r.lines.emplace_back(line);
}

class ErrorLineCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        Record& r = TheRecord();
        std::lock_guard lock(r.mutex);
        r.inTest = true;
        r.lines.clear();
        r.expected.clear();
        r.allowed.assign(std::begin(kNotBuiltYet), std::end(kNotBuiltYet));
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        std::vector<std::string> lines;
        std::vector<std::string> expected;
        std::vector<std::string> allowed;
        {
            Record& r = TheRecord();
            std::lock_guard lock(r.mutex);
            r.inTest = false;
            lines.swap(r.lines);
            expected.swap(r.expected);
            allowed.swap(r.allowed);
        }
        std::vector<bool> met(expected.size(), false);
        std::string unexpected;
        for (const std::string& line : lines) {
            bool declared = false;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                if (line.find(expected[i]) != std::string::npos) {
                    met[i] = true;
                    declared = true;
                }
            }
            for (const std::string& a : allowed) declared = declared || line.find(a) != std::string::npos;
            if (!declared) unexpected += "\n  " + line;
        }
        if (!unexpected.empty()) {
            ADD_FAILURE() << "ERROR lines the test did not declare with ExpectErrorLine:" << unexpected;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!met[i]) ADD_FAILURE() << "no ERROR line contained \"" << expected[i] << "\"";
        }
    }
};

}  // namespace

void ExpectErrorLine(std::string_view needle) {
    Record& r = TheRecord();
    std::lock_guard lock(r.mutex);
    r.expected.emplace_back(needle);
}

void AllowErrorLine(std::string_view needle) {
    Record& r = TheRecord();
    std::lock_guard lock(r.mutex);
    r.allowed.emplace_back(needle);
}

void InstallErrorLineCheck() {
    engine::SetErrorLineObserver(&Observe);
    // Appended after the printer: end events run last-first, so the failure is
    // recorded before the test's result is printed.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ErrorLineCheck);
}

}  // namespace testsupport
