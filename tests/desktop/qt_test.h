#pragma once

#include <gmock/gmock.h>
#include <QCoreApplication>

#include "support/linux/private_bus.h"
#include "support/wait.h"

namespace quilm::test {

// A test with Qt's event loop, on a private session bus.
class QtTest : public testing::Test {
protected:
    // Qt connects to the session bus once, so one bus serves the whole test program.
    static void SetUpTestSuite() { static const PrivateBus bus; }

    // Runs the event loop until the condition holds.
    template <class Condition>
    [[nodiscard]] static bool comes_true(Condition holds) {
        return eventually([&] {
            QCoreApplication::processEvents();
            return holds();
        });
    }

private:
    int argc_ = 0;
    QCoreApplication qt_{argc_, nullptr};
};

}  // namespace quilm::test
