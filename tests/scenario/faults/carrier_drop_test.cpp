// The carrier dropped after every single byte of a whole remote call: each call ends with
// the lost-carrier outcome (errorlevel 0, "Lost Carrier!" on the local screen, no
// "Returning to" for the caller, nothing sent once the loss is noticed), and none hangs.
// A drop inside the proceed message, the call's last output, may be noticed by nobody: the
// program has nothing more to send, and the call ends as it would have, with 157.
#include <string>

#include <gtest/gtest.h>

#include "tests/scenario/faults/remote_call.h"

namespace {

const int PROCEED = 157, LOST = 0;

CallOutcome passwordCall(size_t dropAfter, std::string* sent = nullptr) {
    return runForked([dropAfter, sent]() {
        RemoteCall call;
        call.answerPrompt("sesame\r");
        if (dropAfter != std::string::npos) call.dropCarrierAfter(dropAfter);
        CallOutcome out = call.run();
        if (sent) *sent = call.line().received();
        return out;
    });
}

// The uninterrupted call, run in this process's child too; its bytes come back by position.
struct Reference {
    size_t total = 0;
    size_t proceedAt = 0;  // where the proceed message begins
};

Reference referenceCall() {
    Reference ref;
    CallOutcome whole = runForked([&]() {
        RemoteCall call;
        call.answerPrompt("sesame\r");
        CallOutcome out = call.run();
        out.sentAtDrop = call.line().received().rfind(kProceedMessage);
        return out;
    });
    EXPECT_EQ(whole.exitCode, PROCEED);
    ref.total = whole.sent;
    ref.proceedAt = whole.sentAtDrop;
    return ref;
}

TEST(CarrierDroppedAfterEveryByte, EachCallEndsAtOnceWithTheLostCarrierOutcome) {
    Reference ref = referenceCall();
    ASSERT_GT(ref.total, 100u);
    ASSERT_LT(ref.proceedAt, ref.total);
    for (size_t k = 0; k <= ref.total; k++) {
        SCOPED_TRACE("carrier dropped after byte " + std::to_string(k) + " of " +
                     std::to_string(ref.total));
        CallOutcome out = passwordCall(k);
        ASSERT_FALSE(out.died);
        EXPECT_FALSE(out.returningSent);
        if (k >= ref.proceedAt) {
            EXPECT_EQ(out.exitCode, out.lostCarrierShown ? LOST : PROCEED);
        } else {
            ASSERT_EQ(out.exitCode, LOST);
            EXPECT_TRUE(out.lostCarrierShown);
            EXPECT_EQ(out.sent, out.sentWhenNoticed) << "bytes sent after the loss was noticed";
            EXPECT_LT(out.sent, ref.total);
        }
    }
}

}  // namespace
