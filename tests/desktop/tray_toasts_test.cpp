/*
 * Checks toasts shown as tray messages, where a click does not say which message it was for. The
 * fixture stands in for the tray: it records each message and answers whether there is a tray. A
 * click is given straight to the TrayToasts and comes out, if it still means something, as an
 * action from the Notifier.
 */
#include "desktop/tray_toasts.h"

#include <gmock/gmock.h>

#include "toast/notifier.h"

namespace quilm::desktop {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using toast::ToastKind;

class TrayMessages : public testing::Test {
protected:
    bool has_tray = true;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<toast::ToastAction> actions;
    // The returned value becomes the outcome that the show callback gets.
    TrayToasts tray{[this](const QString& title, const QString& body) {
        messages.emplace_back(title.toStdString(), body.toStdString());
        return has_tray;
    }};
    toast::Notifier notifier{tray, "app",
                             [this](const toast::ToastAction& action) { actions.push_back(action); }};
};

TEST_F(TrayMessages, AClickOpensWhatTheLatestMessageToldOf) {
    notifier.show({.title = "Ada", .body = "hi", .peer = "1"});
    // Markup characters and line breaks pass unchanged, but U+FFFF, which is no character, is
    // taken out.
    notifier.show({.title = "B & <C>", .body = "two\nlines\uFFFF", .peer = "+2"});
    // Neither removal concerns the latest message, so the click must still lead to +2.
    notifier.remove_texts({{"1"}});
    notifier.remove_missed();
    EXPECT_THAT(messages, ElementsAre(Pair("Ada", "hi"), Pair("B & <C>", "two\nlines")));

    tray.on_message_clicked();
    ASSERT_EQ(actions.size(), 1U);
    EXPECT_EQ(std::get<toast::OpenThread>(actions[0]).peer, "+2");
}

// Tried for both kinds, as each has its own removal; a click that comes after it must not open
// anything.
TEST_F(TrayMessages, AClickOnARemovedToastDoesNothing) {
    notifier.show({.kind = ToastKind::Ring});
    notifier.remove_ring();
    tray.on_message_clicked();
    notifier.show({.kind = ToastKind::Missed});
    notifier.remove_missed();
    tray.on_message_clicked();
    EXPECT_THAT(actions, IsEmpty());
}

// The tray is asked anew for each toast, so the same notifier can succeed first and fail
// afterwards.
TEST_F(TrayMessages, WithoutATrayAToastCountsAsNotShown) {
    std::vector<bool> outcomes;
    for (const bool there : {true, false}) {
        has_tray = there;
        notifier.show({.kind = ToastKind::Ring}, [&](bool shown) { outcomes.push_back(shown); });
    }
    EXPECT_THAT(outcomes, ElementsAre(true, false));
}

}  // namespace
}  // namespace quilm::desktop
