// The waits of a program without a window: the thread sleeps through them.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Desktop.h"
#include "platform/RuntimeError.h"

namespace {

using namespace std::chrono_literals;

// A first attempt that succeeds is no wait; one that fails is made again, the wait's line
// recorded, until an attempt succeeds or the patience has passed.
TEST(Waiter, TriesAgainUntilAnAttemptSucceedsOrThePatienceHasPassed) {
    struct Case {
        const char* name;
        int succeedsAt;  // the attempt that succeeds; 0 for none
        bool waited;
    };
    for (const Case& c : {Case{"at once", 1, false}, Case{"the third time", 3, true}, Case{"never", 0, true}}) {
        SCOPED_TRACE(c.name);
        platform::ScriptedDesktop desktop;
        int attempts = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool done = desktop.waitFor("In attesa", 200ms, [&] { return ++attempts == c.succeedsAt; });
        EXPECT_EQ(done, c.succeedsAt != 0);
        EXPECT_EQ(desktop.waits, c.waited ? std::vector<std::string>{"In attesa"} : std::vector<std::string>{});
        if (c.succeedsAt != 0) {
            EXPECT_EQ(attempts, c.succeedsAt);
        } else {
            EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
            EXPECT_GE(attempts, 2);
        }
    }
}

TEST(Waiter, WhatAnAttemptOrTheWorkRaisesIsRaisedAgain) {
    platform::ScriptedDesktop desktop;
    int attempts = 0;
    try {
        desktop.waitFor("In attesa", 10s, [&]() -> bool {
            if (++attempts == 2) throw platform::RuntimeError(platform::kPermissionDenied);
            return false;
        });
        ADD_FAILURE() << "nothing raised";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), platform::kPermissionDenied);
    }
    EXPECT_EQ(attempts, 2);
    EXPECT_THROW(desktop.runAside("In attesa", [] { throw platform::RuntimeError(platform::kPathNotFound); }),
                 platform::RuntimeError);
}

}  // namespace
