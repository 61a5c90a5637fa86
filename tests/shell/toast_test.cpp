/*
 * Checks the text side of toasts without showing any: the XML built for each kind, the slot that
 * decides which toast replaces which, and the argument string that comes back from a click.
 * Arguments are percent-encoded when written into the XML, and parse_args() turns them back into a
 * typed action. The borrowed application id is checked at the end.
 */
#include "toast/toast.h"

#include <gmock/gmock.h>

#include "base/overloaded.h"
#include "toast/notifier.h"

namespace quilm::toast {
namespace {

using testing::HasSubstr;
using testing::Not;

Toast toast_of(ToastKind kind, std::string peer = "+1 555") {
    // Title, body, peer and one label hold characters that need escaping: ampersand, angle
    // brackets, both kinds of quote, a line break, a plus and a space. The key is left empty and
    // the toast is not silent.
    return {
        .kind = kind,
        .title = "A & <B>",
        .body = "line\r\n\"two\"",
        .peer = std::move(peer),
        .labels = {"Incoming", "Missed", "Answer", "Decline", "Reply", "Write", "Call back", "It's read"}};
}

std::string describe(const std::optional<ToastAction>& action) {
    if (!action) {
        return "nothing";
    }
    // std::visit needs one return type from all the lambdas. Those that return a literal therefore
    // name std::string, or they would give a const char*.
    return std::visit(Overloaded{
                          [](const Open&) -> std::string { return "open"; },
                          [](const OpenCalls&) -> std::string { return "calls"; },
                          [](const Answer&) -> std::string { return "answer"; },
                          [](const Decline&) -> std::string { return "decline"; },
                          [](const Update&) -> std::string { return "update"; },
                          [](const OpenThread& open) { return "thread " + open.peer; },
                          [](const Reply& reply) { return "reply " + reply.peer + ": " + reply.text; },
                          [](const CallBack& call) { return "call " + call.number; },
                          [](const Read& read) { return "read " + read.peer; },
                      },
                      *action);
}

// Two encodings lie on top of each other: "+1 555" first becomes %2B1%20555, and the ampersand
// between the arguments then becomes &amp;. A CR LF in the body ends up as a single line feed.
TEST(ToastXml, ATextHasAReplyBoxAndEscapesWhatThePhoneSent) {
    EXPECT_EQ(toast_xml(toast_of(ToastKind::Text)),
              R"(<toast launch="a=open&amp;p=%2B1%20555" activationType="foreground">)"
              R"(<visual><binding template="ToastGeneric"><text hint-maxLines="1">A &amp; &lt;B&gt;</text>)"
              "<text>line\n&quot;two&quot;</text></binding></visual><actions>"
              R"(<input id="reply" type="text" placeHolderContent="Write"/>)"
              R"(<action content="Reply" arguments="a=reply&amp;p=%2B1%20555" activationType="foreground")"
              R"( hint-inputId="reply"/>)"
              R"(<action content="It&apos;s read" arguments="a=read&amp;p=%2B1%20555")"
              R"( activationType="foreground"/></actions></toast>)");
}

TEST(ToastXml, ARingIsAnIncomingCallAndIsNeverSilent) {
    Toast ring = toast_of(ToastKind::Ring);
    ring.title = "Ada";
    // Asking for silence changes nothing for a ring, as no audio element appears below. The body
    // is also dropped in favour of the "Incoming" label.
    ring.silent = true;
    EXPECT_EQ(toast_xml(ring),
              R"(<toast scenario="incomingCall" launch="a=open" activationType="foreground">)"
              R"(<visual><binding template="ToastGeneric"><text hint-maxLines="1">Ada</text>)"
              R"(<text>Incoming</text></binding></visual><actions>)"
              R"(<action content="Answer" arguments="a=answer" activationType="foreground")"
              R"( hint-buttonStyle="Success"/>)"
              R"(<action content="Decline" arguments="a=decline" activationType="foreground")"
              R"( hint-buttonStyle="Critical"/></actions></toast>)");
}

TEST(ToastXml, AMissedCallOffersToCallBack) {
    const std::string xml = toast_xml(toast_of(ToastKind::Missed));
    EXPECT_THAT(xml, HasSubstr(R"(<toast launch="a=open_calls")"));
    // The match runs on to the next closing tag, which shows that calling back is the only button.
    EXPECT_THAT(xml,
                HasSubstr(R"(<text>Missed</text></binding></visual><actions><action content="Call back")"
                          R"( arguments="a=callback&amp;p=%2B1%20555" activationType="foreground"/></)"));
}

TEST(ToastXml, ASenderThatIsNotANumberCannotBeRepliedTo) {
    // A digit is not enough, as "Bank24" shows, and neither is a plus without digits. The search
    // for "reply" is case-sensitive and covers the input box as well as the button. Marking as
    // read is still offered.
    for (const char* peer : {"Bank", "Bank24", "Банк24", "", "+"}) {
        const std::string xml = toast_xml(toast_of(ToastKind::Text, peer));
        EXPECT_THAT(xml, Not(HasSubstr("reply"))) << peer;
        EXPECT_THAT(xml, HasSubstr("a=read")) << peer;
    }
}

TEST(ToastXml, ANumberInTheDigitsOfArabicOrPersianCanBeRepliedTo) {
    // These digits take several bytes each in UTF-8, so a test for '0' to '9' would refuse them.
    // The second number also has spaces in it.
    for (const char* peer : {"٠٩١٢٣٤٥٦٧٨٩", "۰۹۱۲ ۳۴۵ ۶۷۸۹"}) {
        EXPECT_THAT(toast_xml(toast_of(ToastKind::Text, peer)), HasSubstr(R"(<input id="reply")")) << peer;
    }
}

TEST(ToastXml, DropsWhatXmlForbids) {
    // The control character 1 and the noncharacters U+FFFE and U+FFFF vanish, while the tab stays.
    // The byte FF is not valid UTF-8 and becomes U+FFFD instead of vanishing.
    EXPECT_EQ(escape_xml("a\x01\tb\uFFFE\uFFFFc😀\xFF"), "a\tbc😀\uFFFD");
}

TEST(ToastSlot, IsOnePerCallerAndOnePerConversation) {
    // Ring and update have fixed tags, so a new one takes the place of the last. The others get a
    // letter and 16 hex digits worked out from the key or, if that is empty, from the peer: with
    // peer "a" in both of the last two lines, the key "foobar" changes the tag.
    EXPECT_EQ(tag_and_group(toast_of(ToastKind::Ring)), (Slot{"ring", "calls"}));
    EXPECT_EQ(tag_and_group(toast_of(ToastKind::Update)), (Slot{"update", "update"}));
    EXPECT_EQ(tag_and_group(toast_of(ToastKind::Missed, "")), (Slot{"mcbf29ce484222325", "missed"}));
    EXPECT_EQ(tag_and_group({.peer = "a"}), (Slot{"saf63dc4c8601ec8c", "sms"}));
    EXPECT_EQ(tag_and_group({.peer = "a", .key = "foobar"}), (Slot{"s85944171f73967e8", "sms"}));
}

// Of two "a" arguments the last wins, and pieces without an equals sign are skipped. %41 decodes
// to A and %FF to U+FFFD, while the broken escapes %4, %zz and a lone % stay as they are. A reply
// is trimmed, even of the wide space U+3000, and a blank one opens the thread instead. An empty
// string opens the window, but a peer without an action does nothing.
TEST(ToastArguments, BecomeActions) {
    const struct {
        std::string arguments, reply, action;
    } cases[] = {
        {"", "", "open"},
        {"a=open&p=", "", "open"},
        {"a=open_calls&p=1", "", "calls"},
        {"x&a=answer&a=decline&", "", "decline"},
        {"a=update", "", "update"},
        {"a=callback&p=%2b1", "", "call +1"},
        {"p=%41%C3%A9%FF%4%zz%&a=read", "", "read Aé\uFFFD%4%zz%"},
        {"a=reply&p=5", "\u3000 hi there\n", "reply 5: hi there"},
        {"a=reply&p=5", "   ", "thread 5"},
        {encode_args("open", "é&a=answer %"), "", "thread é&a=answer %"},
        {"a=reply", "hi", "nothing"},
        {"a=read", "", "nothing"},
        {"p=5", "", "nothing"},
        {"a=Answer", "", "nothing"},
    };
    // The row made with encode_args() is a round trip: an ampersand inside the peer stays part of
    // the peer and cannot bring in a second action.
    for (const auto& each : cases) {
        EXPECT_EQ(describe(parse_args(each.arguments, each.reply)), each.action) << each.arguments;
    }
}

TEST(UserModelId, IsBorrowedOnlyByADevelopmentBuildInItsBuildFolder) {
    EXPECT_THAT(user_model_id("own", R"(C:\q\target\quilm.exe)", Build::Development),
                HasSubstr("powershell.exe"));
    // The folder name is compared with its case, so "Target" is not the build folder. A release
    // build keeps its own id even in a folder called "target".
    EXPECT_EQ(user_model_id("own", R"(C:\q\Target\quilm.exe)", Build::Development), "own");
    EXPECT_EQ(user_model_id("own", R"(C:\Users\target\quilm.exe)", Build::Release), "own");
}

}  // namespace
}  // namespace quilm::toast
